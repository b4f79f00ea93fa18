/*
 * Loads YAML scenes, prefabs and assets into a real Engine and checks the objects that come out or
 * the located error that stops the load. A test component, Probe, is registered with fields of
 * many kinds, and its methods can be called from event lists in the YAML. Tests take their content
 * from the fixtures folder, from strings passed to LoadError, or from temporary folders they write
 * themselves. The content root belongs to the current engine, so an engine must exist before
 * SetRoot is called. Asynchronous loads advance only while the test calls Frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/content/Content.h"
#include <filesystem>
#include <fstream>

#include "engine/content/Dump.h"
#include "engine/content/SceneBuilder.h"
#include "engine/content/SceneManager.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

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

// The gap between 1 and 5 is deliberate test material: 2 is a valid integer that no name stands
// for, and must be refused.
enum class ProbeMode { Off, Slow, Fast = 5 };

// Carries the kinds of field the loader has to fill: enum, numbers, a record, text, references to
// an object and to a component, a shared asset, a list and an event list.
class Probe : public Component {
public:
    ProbeMode Mode = ProbeMode::Off;
    float Speed = 0;
    int Count = 0;
    float Aim = 0;    // 0..1
    ProbeBand Band;   // both ends within 0..10
    std::string Label;
    Ref<Transform> Target;
    Ref<Probe> Other;
    std::shared_ptr<ProbeSettings> Settings;
    std::vector<int> Values;
    EventList OnFire;
    // Counts Awake calls so that tests can demand exactly one. It isn't registered, so YAML can't
    // set it.
    int awakes = 0;
    void Awake() override { ++awakes; }
    // Adds rather than assigns, so a call made twice, or on the wrong object, shows in Count.
    void Add(int n) { Count += n; }
    void SetMode(ProbeMode m) { Mode = m; }
    void Fire() { OnFire.Invoke(); }
};

// Runs again for each test in the same process, so the registry has to accept the same types
// repeatedly. ProbeBand and ProbeMode are registered ahead of Probe, whose fields use them.
void RegisterProbe() {
    RegisterContentTypes();
    auto& r = TypeRegistry::Get();
    r.Asset<ProbeSettings>("ProbeSettings").Field("Speed", &ProbeSettings::Speed).Field("Names", &ProbeSettings::Names);
    r.Record<ProbeBand>("ProbeBand").Field("min", &ProbeBand::min).Field("max", &ProbeBand::max);
    r.Enum<ProbeMode>("ProbeMode", {{"Off", 0}, {"Slow", 1}, {"Fast", 5}});
    // Range applies to the field named just before it. On Band it covers the numbers inside the
    // record, so a min of -1 is reported as Probe.Band.min.
    r.Component<Probe>("Probe")
        .Field("Mode", &Probe::Mode)
        .Field("Speed", &Probe::Speed)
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
        .Method("SetMode", &Probe::SetMode)
        .Method("Fire", &Probe::Fire);
}

// Each test gets a new fixture object and with it a new engine, so no scenes carry over from one
// test to the next.
class ContentLoader : public ::testing::Test {
protected:
    // The engine member already exists when this runs, so the root is set for this test's engine.
    void SetUp() override {
        RegisterProbe();
        Content::SetRoot(std::string(QV_TEST_DIR) + "/fixtures");
    }
    // Turns a load into text: the message of the error, or "(loaded)" when there was none. The
    // scene name "Bad" and file name "bad.yaml" given here reappear in the expected messages. A
    // scene that does load stays in the engine.
    std::string LoadError(const std::string& yaml) {
        try {
            // The catch below has to write engine::LoadError, since plain LoadError in this class
            // means the method. In front of :: only namespaces and types are looked up, so the
            // engine member doesn't get in the way.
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
    // References are written as names in the YAML and must resolve to the live objects of this
    // scene, here a child and, below, a component on another root.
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
    // Still one Probe: the scene's values were merged into the prefab's component instead of
    // adding a second.
    EXPECT_EQ(box->GetComponents<Probe>().size(), 1u);
    // The prefab's own event adds 10 to the overridden count, 7 + 10 = 17, so overriding one field
    // leaves the event list working.
    bp->Fire();
    EXPECT_EQ(bp->Count, 17);
}

TEST_F(ContentLoader, EventListsCallComponentsAndObjectMethodsInOrder) {
    Scene* s = Content::LoadScene(engine, "Level");
    GameObject* second = s->roots()[1];
    s->roots()[0]->GetComponent<Probe>()->Fire();
    // Firing the first root's event changes the second root in two ways: its Probe counts to 5 and
    // the object itself is switched off.
    EXPECT_EQ(second->GetComponent<Probe>()->Count, 5);
    EXPECT_FALSE(second->activeSelf());
}

TEST_F(ContentLoader, ErrorsNameFileLineColumnAndWhatWasExpected) {
    struct Case {
        const char* yaml;
        const char* expected;
    };
    // Positions are file:line:column, counted from 1. A wrong key is located at the key, a wrong
    // value at the value: in "Count: many" the value follows 8 spaces and the 7 characters of
    // "Count: ", which gives column 16. The unclosed bracket is reported at column 20, just past
    // the 19 characters of its line.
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
        // rfind from position 0 can match only at the very start, so this is a starts-with test.
        // Expected texts may stop early, as the one for 'barrel' does before the folder.
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << "got: " << err << "\nfor:\n" << c.yaml;
    }
}

// A component on object A with the given field lines (already indented).
std::string ProbeScene(const std::string& fields) {
    return "objects:\n  - name: A\n    components:\n      - type: Probe\n" + fields;
}

TEST_F(ContentLoader, NumbersOutsideTheirTypeAreLocatedErrors) {
    struct Case {
        std::string yaml;
        const char* expected;
    };
    // The values sit where a careless conversion would go wrong. -2147483649 is one below the
    // 32-bit minimum, 99999999999 needs more than 32 bits, and 1e39 fits a double but not a float,
    // whose maximum is about 3.4e38. A Mode of 2 fits the type but was never declared.
    const Case cases[] = {
        {ProbeScene("        Mode: 42\n"), "bad.yaml:5:15: Probe.Mode: '42' is not one of the ProbeMode names: Off, Slow, Fast"},
        {ProbeScene("        Mode: 2\n"), "bad.yaml:5:15: Probe.Mode: '2' is not one of the ProbeMode names"},
        {ProbeScene("        Mode: -2147483649\n"), "bad.yaml:5:15: Probe.Mode: '-2147483649' is not one of the ProbeMode names"},
        {ProbeScene("        Mode: Fats\n"), "bad.yaml:5:15: Probe.Mode: 'Fats' is not one of the ProbeMode names (did you mean 'Fast'?): Off, Slow, Fast"},
        {ProbeScene("        Count: 99999999999\n"), "bad.yaml:5:16: Probe.Count expects an integer, not '99999999999'"},
        {ProbeScene("        Speed: 1e39\n"), "bad.yaml:5:16: Probe.Speed: 1e39 is out of a float's range"},
        {ProbeScene("        OnFire:\n          - A:Probe.Add(99999999999)\n"),
         "bad.yaml:6:13: Probe.OnFire: '99999999999' does not fit an integer"},
        {ProbeScene("        OnFire:\n          - A:Probe.SetMode(42)\n"),
         "bad.yaml:6:13: Probe.OnFire: Probe.SetMode takes an enum name, not '42'"},
        {"objects:\n  - name: A\n    layer: 99999999999\n", "bad.yaml:3:12: unknown layer '99999999999'"},
    };
    for (const Case& c : cases) {
        std::string err = LoadError(c.yaml);
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << "got: " << err << "\nfor:\n" << c.yaml;
    }
    // Declared values stay accepted by name and by number, in fields and in calls.
    Scene* s = Content::LoadSceneFromString(engine, ProbeScene("        Mode: 5\n        OnFire:\n          - A:Probe.SetMode(1)\n"), "Good");
    auto* p = s->roots()[0]->GetComponent<Probe>();
    // The number 5 is declared as Fast, so it is accepted; firing then runs SetMode(1), and 1 is
    // Slow.
    EXPECT_EQ(p->Mode, ProbeMode::Fast);
    p->Fire();
    EXPECT_EQ(p->Mode, ProbeMode::Slow);
}

TEST_F(ContentLoader, PrefabCyclesDepthAndFanOutStopWithALocatedError) {
    struct Case {
        std::string yaml;
        const char* expected;
    };
    const size_t scenesBefore = engine.loadedScenes().size();
    // A cycle is reported in the prefab file that closes it, not in the scene that started it,
    // with the whole chain of names. For loop_a that is loop_b.yaml, which asks for loop_a again.
    // The fan1 case has no cycle and is stopped by the number of objects instead.
    const Case cases[] = {
        {"objects:\n  - prefab: self\n", "prefabs/self.yaml:4:13: prefab 'self' contains itself: self -> self"},
        {"objects:\n  - name: X\n    prefab: loop_a\n", "prefabs/loop_b.yaml:4:13: prefab 'loop_a' contains itself: loop_a -> loop_b -> loop_a"},
        {"objects:\n  - prefab: fan1\n", "objects in one build; do prefabs multiply each other?"},
    };
    for (const Case& c : cases) {
        std::string err = LoadError(c.yaml);
        // Searched for anywhere in the message, because the path of the content folder comes
        // before "prefabs/".
        EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
        EXPECT_EQ(engine.loadedScenes().size(), scenesBefore) << "nothing is left behind";
        // Looking for a Transform finds leftover objects whatever components their YAML gave them.
        EXPECT_EQ(engine.FindObjectOfType<Transform>(true), nullptr);
    }
    EXPECT_NE(LoadError("objects:\n  - prefab: fan1\n").find(std::to_string(SceneBuilder::kMaxObjects)), std::string::npos);
    // At run time the same limits hold, with one error line.
    LogCapture log;
    // Here the failure is a null result and a logged error rather than an exception.
    EXPECT_EQ(Content::InstantiatePrefab("loop_a"), nullptr);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("loop_a -> loop_b -> loop_a"), std::string::npos);
}

TEST_F(ContentLoader, PrefabsNestDeeperThanTheLimitAreRefused) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(::testing::TempDir()) / "qv-deep-prefabs";
    // Clears what an interrupted earlier run may have left behind.
    fs::remove_all(root);
    fs::create_directories(root / "prefabs");
    // One file more than the limit. With the 16 levels named in the message that makes p0 to p16,
    // each asking for the next. Starting at p1 the chain is 16 prefabs long and loads; starting at
    // p0 it is 17 and fails in p15.yaml, where p16 is requested.
    const int depth = SceneBuilder::kMaxPrefabDepth + 1;
    for (int i = 0; i < depth; ++i) {
        std::ofstream f(root / "prefabs" / ("p" + std::to_string(i) + ".yaml"));
        f << "name: P" << i << "\n";
        // The last file has no children, so the chain ends there and depth is the only thing that
        // can stop the load.
        if (i + 1 < depth) f << "children:\n  - prefab: p" << i + 1 << "\n";
    }
    // Replaces the fixtures folder that SetUp chose, for this test's engine only.
    Content::SetRoot(root);
    std::string err = LoadError("objects:\n  - prefab: p1\n");
    EXPECT_EQ(err, "(loaded)") << "one level short of the limit";
    err = LoadError("objects:\n  - prefab: p0\n");
    EXPECT_NE(err.find("p15.yaml:3:13: prefabs nested deeper than 16 levels: p0 -> ... -> p16"), std::string::npos) << err;
    fs::remove_all(root);
}

TEST_F(ContentLoader, TenThousandNestedChildrenStopAtTheNestingLimit) {
    std::string deep = "objects:\n  - name: A\n    children: ";
    for (int i = 0; i < 10000; ++i) deep += "[{name: a, children: ";
    EXPECT_EQ(LoadError(deep).rfind("bad.yaml:3:", 0), 0u) << LoadError(deep);
    EXPECT_NE(LoadError(deep).find("nesting deeper than 256 levels"), std::string::npos);
}

TEST_F(ContentLoader, AFailedLoadLeavesNothingBehind) {
    size_t before = engine.loadedScenes().size();
    // Object A is complete and valid before B fails on its unknown type, so A's Probe has to be
    // removed again along with the scene.
    LoadError("objects:\n  - name: A\n    components:\n      - type: Probe\n  - name: B\n    components:\n      - type: Nope\n");
    EXPECT_EQ(engine.loadedScenes().size(), before);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(true), nullptr);
}

TEST_F(ContentLoader, SceneNamesComeOnlyFromTheSceneFolder) {
    EXPECT_TRUE(Content::SceneExists("Level"));
    // The prefab crate does exist, and "../scenes/Level" below leads back to a real scene, so
    // these names are refused for their form and not because the file is missing.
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
    // The replacement is checked only after a frame has run, not straight after LoadScene returns.
    engine.Frame(1.0f / 60);
    // Two loads of Level leave one name, so the single load removed the first. The persistent
    // scene that holds Music isn't listed.
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (std::vector<std::string>{"Level"}));
    EXPECT_TRUE(keep->alive());
    ASSERT_TRUE(SceneManager::LoadScene("Level", LoadSceneMode::Additive));
    engine.Frame(1.0f / 60);
    // An additive load accepts a scene that is already loaded and lists it twice.
    EXPECT_EQ(SceneManager::LoadedSceneNames().size(), 2u);
}

TEST_F(ContentLoader, AsyncLoadReportsProgressAndActivatesAtTheEnd) {
    auto op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
    std::vector<float> progress;
    // The limit of 20 frames turns a load that never finishes into a failed test instead of a
    // hang.
    for (int i = 0; i < 20 && !op->isDone(); ++i) {
        engine.Frame(1.0f / 60);
        progress.push_back(op->progress());
        // Until the load is done its objects must not be found by searches, even though some may
        // already be built.
        if (!op->isDone()) EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_NE(engine.FindObjectOfType<Probe>(), nullptr);
}

// A scene of one root with many children: a bar that moved per root would jump from 10% to 90%.
TEST_F(ContentLoader, AsyncLoadOfOneBigRootAdvancesObjectByObjectAndKeepsTheFileOrder) {
    auto op = SceneManager::LoadSceneAsync("Crowd", LoadSceneMode::Additive);
    std::vector<float> progress;
    for (int i = 0; i < 20 && !op->isDone(); ++i) {
        engine.Frame(1.0f / 60);
        progress.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Counts readings strictly between the two ends of the jump, so a bar going straight from 10%
    // to 90% would give 0.
    const auto between = std::count_if(progress.begin(), progress.end(), [](float p) { return p > 0.1f && p < 0.9f; });
    EXPECT_GE(between, 2) << "123 objects, a slice a frame";
    Transform* crowd = engine.Find("Crowd")->transform();
    ASSERT_EQ(crowd->childCount(), 121);
    // Child i was placed at x = i in the file, so positions reveal the order. The 120 numbered
    // children and Last make 121; the root and Inner bring the scene to the 123 objects mentioned
    // above.
    for (int i = 0; i < 120; ++i) EXPECT_FLOAT_EQ(crowd->GetChild(i)->localPosition().x, float(i));
    EXPECT_EQ(crowd->GetChild(120)->gameObject()->name(), "Last");
    EXPECT_NE(crowd->Find("Last/Inner"), nullptr);
}

TEST_F(ContentLoader, AsyncLoadTakesTheSameFramesOnEveryMachine) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(::testing::TempDir()) / "qv-many-roots";
    fs::create_directories(root / "scenes");
    {
        // The enclosing braces close the stream, so the whole file is written before the load
        // reads it.
        std::ofstream f(root / "scenes" / "Many.yaml");
        f << "objects:\n";
        for (int i = 0; i < 1000; ++i) f << "  - name: R" << i << "\n";
    }
    Content::SetRoot(root);
    auto op = SceneManager::LoadSceneAsync("Many", LoadSceneMode::Additive);
    int frames = 0;
    while (!op->isDone() && frames < 100) {
        engine.Frame(1.0f / 60);
        ++frames;
    }
    // Parsing, the slices of objects, then activation.
    const int slices = int((1000 + SceneManager::kAsyncObjectsPerFrame - 1) / SceneManager::kAsyncObjectsPerFrame);
    EXPECT_EQ(frames, 1 + slices + 1);
    EXPECT_FALSE(op->failed());
    fs::remove_all(root);
}

TEST_F(ContentLoader, AnAsyncLoadErrorIsReportedOnceWithItsLocation) {
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("BadEscape", LoadSceneMode::Additive);
    // Runs on after the failure, to show that later frames don't log the error again.
    for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60);
    EXPECT_TRUE(op->failed());
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("BadEscape.yaml:5:20: bad \\u escape: expected four hex digits"), std::string::npos)
        << log.Texts(LogLevel::Error)[0];
    // lastError holds the same text as the logged line, location included.
    EXPECT_EQ(SceneManager::lastError(), log.Texts(LogLevel::Error)[0]);
}

TEST_F(ContentLoader, PrefabsAndClonesInstantiateAtRunTime) {
    Vec3 at(0, 0, 9);
    GameObject* crate = Content::InstantiatePrefab("crate", &at);
    ASSERT_NE(crate, nullptr);
    // The position is given to the crate's root, and the lid moves with it: its world z becomes 9.
    EXPECT_FLOAT_EQ(crate->transform()->Find("Lid")->position().z, 9.0f);
    auto* p = crate->GetComponent<Probe>();
    EXPECT_EQ(p->awakes, 1);
    GameObject* clone = engine.Instantiate(crate);
    auto* cp = clone->GetComponent<Probe>();
    EXPECT_EQ(cp->Count, 2);
    EXPECT_EQ(cp->Target.get(), clone->transform()->Find("Lid")) << "references inside the copy point at the copy";
    // The clone's event must reach the clone: its count goes from 2 to 12 while the original stays
    // at 2. An event still bound to the original would give the opposite.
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
    // This is the world position of the child, not its offset from Root. The lines below show the
    // other forms: text in quotes, references as object paths and assets by their name.
    EXPECT_NE(dump.find("position: [1, 3, 3]"), std::string::npos);
    EXPECT_NE(dump.find("Label: \"hello\""), std::string::npos);
    EXPECT_NE(dump.find("Target: Root/Child"), std::string::npos);
    EXPECT_NE(dump.find("Settings: probes/fast"), std::string::npos);
}

// Two content folders with the same names in them: each engine reads and caches from its own.
class ContentRoots : public ::testing::Test {
protected:
    // There is no engine in this fixture, so that each test decides how many exist and in what
    // order. Both folders hold the same asset name with a different Speed, 1 in a and 2 in b, so
    // the value read tells which root was used.
    ContentRoots() {
        RegisterProbe();
        for (const char* r : {"a", "b"}) {
            fs::create_directories(base_ / r / "assets/probes");
            Write(r, std::string("assets/probes/speed.yaml"), std::string("type: ProbeSettings\nSpeed: ") + (*r == 'a' ? "1" : "2") + "\n");
        }
    }
    ~ContentRoots() override { fs::remove_all(base_); }
    void Write(const std::string& root, const std::string& rel, const std::string& text) {
        std::ofstream(base_ / root / rel) << text;
    }
    fs::path Root(const char* r) const { return base_ / r; }
    // Returns -1 when the asset is missing, which can't be confused with the 1 or 2 in the files.
    static float Speed() {
        auto s = Content::Load<ProbeSettings>("probes/speed");
        return s ? s->Speed : -1;
    }
    // Though declared last, this is set before the constructor's body runs, which already writes
    // into it. The process id keeps parallel runs from deleting each other's folders.
    fs::path base_ = fs::temp_directory_path() / ("qv-content-roots-" + std::to_string(::getpid()));
};

TEST_F(ContentRoots, ANestedEngineReadsItsOwnRootAndLeavesTheOuterOnesCacheAlone) {
    Engine outer;
    Content::SetRoot(Root("a"));
    auto first = Content::Load<ProbeSettings>("probes/speed");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Speed, 1);
    {
        // From here the Content calls go to the inner engine, and they return to the outer one
        // when this scope ends. The inner engine must see neither the outer root nor its cached
        // asset, or Speed() would give 1.
        Engine inner;
        EXPECT_EQ(Content::root(), fs::path(QV_CONTENT_DIR_DEFAULT)) << "a new engine reads the installed content";
        Content::SetRoot(Root("b"));
        EXPECT_EQ(Speed(), 2);
    }
    EXPECT_EQ(Content::root(), Root("a"));
    // Compares pointers, so it demands the very same cached object; a fresh load with equal values
    // would fail.
    EXPECT_EQ(Content::Load<ProbeSettings>("probes/speed"), first) << "the outer engine's cache is intact";
}

}  // namespace
