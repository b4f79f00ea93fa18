/*
 * Checks when the engine calls a component's lifecycle methods, and how references, searches and
 * the update list follow. A recording component appends its id and the callback's name to a shared
 * list, which the tests compare with the exact order expected. The list is global, so entries
 * written while a component is being destroyed can still be read.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

using namespace engine;

namespace {

std::vector<std::string> g_events;

// Logs each callback under its id. Two switches make it misbehave: one deactivates its object
// during Awake, the other throws after Update has been logged.
class Recorder : public Component {
public:
    std::string id = "?";
    bool hideSelfInAwake = false;
    bool throwInUpdate = false;
    void Awake() override {
        g_events.push_back(id + ".Awake");
        if (hideSelfInAwake) gameObject()->SetActive(false);
    }
    void OnEnable() override { g_events.push_back(id + ".OnEnable"); }
    void Start() override { g_events.push_back(id + ".Start"); }
    void Update() override {
        g_events.push_back(id + ".Update");
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void OnDisable() override { g_events.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(id + ".OnDestroy"); }
};

// Overrides no per-frame callback, so adding it must not lengthen the engine's update list.
class Quiet : public Component {
public:
    void Awake() override {}
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    // The id is set after AddComponent returns, so an Awake run inside that call would be logged
    // as \"?\". Tests that check Awake therefore create the object with the last argument true and
    // call Activate once the ids are set.
    Recorder* Add(GameObject* go, const std::string& id) {
        auto* r = go->AddComponent<Recorder>();
        r->id = id;
        return r;
    }
    Engine engine;
};

TEST_F(LifecycleTest, AwakeEnableStartUpdateThenDisableAndDestroy) {
    GameObject* go = engine.CreateGameObject("A", nullptr, nullptr, true);
    Add(go, "a");
    engine.Activate(go);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
    g_events.clear();
    engine.Destroy(go);
    EXPECT_TRUE(g_events.empty()) << "destruction waits for the end of the frame";
    engine.Frame(1.0f / 60);
    // The object still gets its Update in the frame that destroys it; OnDisable and OnDestroy
    // follow.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, ObjectsStartingInactiveWakeWhenFirstActivated) {
    GameObject* go = engine.CreateGameObject("A", nullptr, nullptr, true);
    Add(go, "a");
    // Switched off before Activate, so activation wakes nothing and the frame below records no
    // event.
    go->SetActive(false);
    engine.Activate(go);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(g_events.empty());
    go->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    // A second round of hiding and showing repeats OnDisable and OnEnable but not Awake, which
    // runs once.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, AnAwakeThatHidesItsObjectSkipsOnEnableUntilShown) {
    GameObject* go = engine.CreateGameObject("Mission", nullptr, nullptr, true);
    Add(go, "a")->hideSelfInAwake = true;
    Add(go, "b");
    GameObject* child = engine.CreateGameObject("Child", go->transform());
    Add(child, "c");
    engine.Activate(go);
    // Hiding inside a's Awake cuts the activation short: a gets no OnEnable, and neither b nor the
    // child wakes.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake"}));
    g_events.clear();
    go->SetActive(true);
    // Activation resumes where it stopped. Having had its Awake, a gets only OnEnable, while b and
    // c get both, each component finishing its pair before the next one starts.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisablingAComponentKeepsItsObjectAndDropsItFromUpdate) {
    GameObject* go = engine.CreateGameObject("A");
    Recorder* r = Add(go, "a");
    engine.Frame(1.0f / 60);
    g_events.clear();
    r->setEnabled(false);
    engine.Frame(1.0f / 60);
    r->setEnabled(true);
    engine.Frame(1.0f / 60);
    // The frame spent disabled leaves no Update, and enabling again does not repeat Start.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.Update"}));
}

TEST_F(LifecycleTest, AThrowingCallbackIsOneErrorLineAndTheFrameGoesOn) {
    Recorder* bad = Add(engine.CreateGameObject("Bad"), "bad");
    bad->throwInUpdate = true;
    Add(engine.CreateGameObject("Good"), "good");
    LogCapture log;
    engine.Frame(1.0f / 60);
    // \"Good\" was created after \"Bad\", so its Update in the same frame shows that the exception
    // did not end the loop.
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "good.Update"), g_events.end());
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // The message says Component because Recorder is not registered with the TypeRegistry here.
    EXPECT_EQ(log.Texts(LogLevel::Error)[0], "Update of Component on 'Bad': boom");
}

TEST_F(LifecycleTest, RefsTurnNullWhenTheirTargetIsDestroyed) {
    GameObject* go = engine.CreateGameObject("A");
    Recorder* r = Add(go, "a");
    Ref<GameObject> obj(go);
    Ref<Recorder> comp(r);
    Ref<Transform> tr(go->transform());
    EXPECT_TRUE(obj && comp && tr);
    engine.Destroy(go);
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(obj == nullptr);
    EXPECT_TRUE(comp == nullptr);
    EXPECT_TRUE(tr == nullptr);
    // Reading through a dead Ref throws instead of touching freed memory. The cast to void only
    // discards the value.
    EXPECT_THROW((void)comp->id, MissingReference);
}

TEST_F(LifecycleTest, ComponentsWithoutPerFrameCallbacksAreNotVisited) {
    for (int i = 0; i < 100; ++i) engine.CreateGameObject("Q")->AddComponent<Quiet>();
    EXPECT_EQ(engine.updateListSize(), 0u);
    Add(engine.CreateGameObject("R"), "r");
    EXPECT_EQ(engine.updateListSize(), 1u);
}

TEST_F(LifecycleTest, SearchesFindTagsAndTypesInLoadedScenes) {
    GameObject* a = engine.CreateGameObject("A");
    a->setTag("Player");
    GameObject* hidden = engine.CreateGameObject("H");
    Add(hidden, "h");
    hidden->SetActive(false);
    EXPECT_EQ(engine.FindWithTag("Player"), a);
    // The only Recorder is on an inactive object, which the search skips unless given true.
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(engine.FindObjectOfType<Recorder>(true), nullptr);
    engine.DontDestroyOnLoad(a);
    // The object moves into the persistent scene, and tag searches must cover that scene too.
    EXPECT_EQ(a->scene(), engine.persistentScene());
    EXPECT_EQ(engine.FindWithTag("Player"), a);
}

}  // namespace
