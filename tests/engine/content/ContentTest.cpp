#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/Dump.h"
#include "engine/content/SceneManager.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

class ProbeSettings : public Asset {
public:
    float Speed = 1;
    std::vector<std::string> Names;
};

// A min/max pair, as designers give ranges.
struct ProbeBand {
    float min = 0;
    float max = 1;
};

class Probe : public Component {
public:
    int Count = 0;
    float Aim = 0;    // 0..1
    ProbeBand Band;   // both ends within 0..10
    std::string Label;
    Ref<Transform> Target;
    Ref<Probe> Other;
    std::shared_ptr<ProbeSettings> Settings;
    std::vector<int> Values;
    EventList OnFire;
    int awakes = 0;
    void Awake() override { ++awakes; }
    void Add(int n) { Count += n; }
    void Fire() { OnFire.Invoke(); }
};

void RegisterProbe() {
    RegisterContentTypes();
    auto& r = TypeRegistry::Get();
    r.Asset<ProbeSettings>("ProbeSettings").Field("Speed", &ProbeSettings::Speed).Field("Names", &ProbeSettings::Names);
    r.Record<ProbeBand>("ProbeBand").Field("min", &ProbeBand::min).Field("max", &ProbeBand::max);
    r.Component<Probe>("Probe")
        .Field("Count", &Probe::Count)
        .Field("Aim", &Probe::Aim)
        .Range({0, 1})
        .Field("Band", &Probe::Band)
        .Range({0, 10})
        .Field("Label", &Probe::Label)
        .Field("Target", &Probe::Target)
        .Field("Other", &Probe::Other)
        .Field("Settings", &Probe::Settings)
        .Field("Values", &Probe::Values)
        .Field("OnFire", &Probe::OnFire)
        .Method("Add", &Probe::Add)
        .Method("Fire", &Probe::Fire);
}

class ContentLoader : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbe();
        Content::SetRoot(std::string(QV_TEST_DIR) + "/fixtures");
    }
    void TearDown() override { Content::SetRoot(QV_CONTENT_DIR_DEFAULT); }
    std::string LoadError(const std::string& yaml) {
        try {
            Content::LoadSceneFromString(engine, yaml, "Bad", "bad.yaml");
        } catch (const engine::LoadError& e) {
            return e.what();
        }
        return "(loaded)";
    }
    Engine engine;
};

TEST_F(ContentLoader, BuildsObjectsFieldsReferencesAndPrefabOverrides) {
    Scene* s = Content::LoadScene(engine, "Level");
    ASSERT_EQ(s->roots().size(), 3u);
    GameObject* root = s->roots()[0];
    auto* p = root->GetComponent<Probe>();
    EXPECT_EQ(p->Label, "hello");
    EXPECT_EQ(p->Target.get(), root->transform()->Find("Child"));
    EXPECT_EQ(p->Other.get(), s->roots()[1]->GetComponent<Probe>());
    ASSERT_TRUE(p->Settings);
    EXPECT_FLOAT_EQ(p->Settings->Speed, 9.5f);
    EXPECT_EQ(p->Settings->Names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->Values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->awakes, 1);
    EXPECT_FLOAT_EQ(root->transform()->Find("Child")->position().y, 3.0f);

    // The prefab keeps its own references relative to its root; the scene overrides Count.
    GameObject* box = s->roots()[2];
    EXPECT_EQ(box->name(), "Box");
    EXPECT_EQ(box->tag(), "Prop");
    auto* bp = box->GetComponent<Probe>();
    EXPECT_EQ(bp->Count, 7);
    EXPECT_EQ(bp->Target.get(), box->transform()->Find("Lid"));
    EXPECT_EQ(box->GetComponents<Probe>().size(), 1u);
    bp->Fire();
    EXPECT_EQ(bp->Count, 17);
}

TEST_F(ContentLoader, EventListsCallComponentsAndObjectMethodsInOrder) {
    Scene* s = Content::LoadScene(engine, "Level");
    GameObject* second = s->roots()[1];
    s->roots()[0]->GetComponent<Probe>()->Fire();
    EXPECT_EQ(second->GetComponent<Probe>()->Count, 5);
    EXPECT_FALSE(second->activeSelf());
}

TEST_F(ContentLoader, ErrorsNameFileLineColumnAndWhatWasExpected) {
    struct Case {
        const char* yaml;
        const char* expected;
    };
    const Case cases[] = {
        {"objects:\n  - name: A\n    components:\n      - type: Prob\n", "bad.yaml:4:15: unknown component type 'Prob' (did you mean 'Probe'?)"},
        {"objects:\n  - name: A\n    components:\n      - type: Probe\n        Cont: 3\n", "bad.yaml:5:9: unknown field 'Cont' on Probe (did you mean 'Count'?)"},
        {"objects:\n  - name: A\n    components:\n      - type: Probe\n        Count: many\n", "bad.yaml:5:16: Probe.Count expects an integer, not 'many'"},
        {"objects:\n  - name: A\n    components:\n      - type: Probe\n        Target: Nowhere\n", "bad.yaml:5:17: Probe.Target: no object 'Nowhere' in scene 'Bad'"},
        {"objects:\n  - name: A\n    components:\n      - type: Probe\n        OnFire:\n          - A:Probe.Add(\"x\")\n",
         "bad.yaml:6:13: Probe.OnFire: Probe.Add takes an integer, not '\"x\"'"},
        {"objects:\n  - name: A\n    components:\n      - type: Probe\n        OnFire:\n          - A:Probe.Ad(1)\n",
         "bad.yaml:6:13: Probe.OnFire: Probe has no method 'Ad' (did you mean 'Add'?)"},
        {"objects:\n  - name: A\n    posiiton: [1, 2, 3]\n", "bad.yaml:3:5: unknown object key 'posiiton' (did you mean 'position'?)"},
        {"objects:\n  - name: A\n    components:\n      - type: Probe\n        Settings: probes/slow\n",
         "bad.yaml:5:19: Probe.Settings: no asset 'probes/slow' (looked for assets/probes/slow.yaml)"},
        {"objects:\n  - name: A\n    prefab: barrel\n", "bad.yaml:3:13: no prefab 'barrel' in"},
        {"objects:\n  - name: [unclosed\n", "bad.yaml:2:20: a [ or { is never closed"},
        {"objects:\n  - name: A\n    components:\n      - type: Probe\n        Aim: 1.5\n",
         "bad.yaml:5:14: Probe.Aim: 1.5 is outside its range 0 .. 1"},
        {"objects:\n  - name: A\n    components:\n      - type: Probe\n        Band: {min: -1, max: 2}\n",
         "bad.yaml:5:15: Probe.Band.min: -1 is outside its range 0 .. 10"},
    };
    // The ends of a range are inside it.
    EXPECT_EQ(LoadError("objects:\n  - name: A\n    components:\n      - type: Probe\n        Aim: 1\n        Band: {min: 0, max: 10}\n"),
              "(loaded)");
    // A one-argument method with empty parentheses takes its value from the sender.
    EXPECT_EQ(LoadError("objects:\n  - name: A\n    components:\n      - type: Probe\n        OnFire:\n          - A:Probe.Add()\n"), "(loaded)");
    for (const Case& c : cases) {
        std::string err = LoadError(c.yaml);
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << "got: " << err << "\nfor:\n" << c.yaml;
    }
}

TEST_F(ContentLoader, AFailedLoadLeavesNothingBehind) {
    size_t before = engine.loadedScenes().size();
    LoadError("objects:\n  - name: A\n    components:\n      - type: Probe\n  - name: B\n    components:\n      - type: Nope\n");
    EXPECT_EQ(engine.loadedScenes().size(), before);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(true), nullptr);
}

TEST_F(ContentLoader, SceneNamesComeOnlyFromTheSceneFolder) {
    EXPECT_TRUE(Content::SceneExists("Level"));
    EXPECT_FALSE(Content::SceneExists("../prefabs/crate"));
    EXPECT_FALSE(Content::SceneExists("/etc/passwd"));
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("../scenes/Level"));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(ContentLoader, SingleLoadReplacesScenesButKeepsThePersistentOne) {
    GameObject* keep = engine.CreateGameObject("Music");
    engine.DontDestroyOnLoad(keep);
    Content::LoadScene(engine, "Level");
    ASSERT_TRUE(SceneManager::LoadScene("Level", LoadSceneMode::Single));
    engine.Frame(1.0f / 60);
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (std::vector<std::string>{"Level"}));
    EXPECT_TRUE(keep->alive());
    ASSERT_TRUE(SceneManager::LoadScene("Level", LoadSceneMode::Additive));
    engine.Frame(1.0f / 60);
    EXPECT_EQ(SceneManager::LoadedSceneNames().size(), 2u);
}

TEST_F(ContentLoader, AsyncLoadReportsProgressAndActivatesAtTheEnd) {
    auto op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
    std::vector<float> progress;
    for (int i = 0; i < 20 && !op->isDone(); ++i) {
        engine.Frame(1.0f / 60);
        progress.push_back(op->progress());
        if (!op->isDone()) EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_NE(engine.FindObjectOfType<Probe>(), nullptr);
}

TEST_F(ContentLoader, PrefabsAndClonesInstantiateAtRunTime) {
    Vec3 at(0, 0, 9);
    GameObject* crate = Content::InstantiatePrefab("crate", &at);
    ASSERT_NE(crate, nullptr);
    EXPECT_FLOAT_EQ(crate->transform()->Find("Lid")->position().z, 9.0f);
    auto* p = crate->GetComponent<Probe>();
    EXPECT_EQ(p->awakes, 1);
    GameObject* clone = engine.Instantiate(crate);
    auto* cp = clone->GetComponent<Probe>();
    EXPECT_EQ(cp->Count, 2);
    EXPECT_EQ(cp->Target.get(), clone->transform()->Find("Lid")) << "references inside the copy point at the copy";
    cp->Fire();
    EXPECT_EQ(cp->Count, 12);
    EXPECT_EQ(p->Count, 2);
    LogCapture log;
    EXPECT_EQ(Content::InstantiatePrefab("nope"), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(ContentLoader, DumpListsObjectsWithWorldPositionsAndFields) {
    Content::LoadScene(engine, "Level");
    std::string dump = DumpScenes(engine);
    EXPECT_NE(dump.find("path: Root/Child"), std::string::npos);
    EXPECT_NE(dump.find("position: [1, 3, 3]"), std::string::npos);
    EXPECT_NE(dump.find("Label: \"hello\""), std::string::npos);
    EXPECT_NE(dump.find("Target: Root/Child"), std::string::npos);
    EXPECT_NE(dump.find("Settings: probes/fast"), std::string::npos);
}

}  // namespace
