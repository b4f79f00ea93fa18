/*
 * Checks how the game manager finds itself, runs its per-frame list and runs its one-time init
 * list, using objects built in code instead of a scene file. Test components register themselves
 * through their enable, disable and awake callbacks, and each tick appends an id to a shared log.
 * A test changes the registrations, runs a frame and compares the log with the expected order of
 * calls. The manager has to exist before a component registers, because registering without one
 * does nothing. Later tests cover errors, destroyed registrants and missing managers.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/missions/Activity.h"
#include "game/presentation/UIManager.h"

using namespace engine;
using namespace game;

namespace {

// Shared by all tickers and in call order. It is emptied in SetUp and again at the start of the
// fixture's Frame, so a result holds the ticks of one frame.
std::vector<std::string> g_ticks;

// A registrant following the registration protocol: added when enabled, removed when disabled.
class Ticker : public Component, public IUpdateOptimizer {
public:
    std::string id;
    std::function<void()> onTick;
    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void AddUpdate() override { AddToFrameList(this, this); }
    void RemoveUpdate() override { RemoveFromFrameList(this, this); }
    void TickUpdate() override {
        // The id is logged before the hook runs, so a tick that throws or disables its own
        // component still shows up as called.
        g_ticks.push_back(id);
        if (onTick) onTick();
    }
};

// Registers in Awake and counts the Init calls, which tells a manager that was initialised once
// from one that was left out or initialised again.
class Manager : public Component, public IGameManagerInit {
public:
    int inits = 0;
    void Awake() override { RegisterInit(this, this); }
    void Init() override { ++inits; }
};

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        GameManager::ResetInstance();
        g_ticks.clear();
        gm = engine.CreateGameObject("Managers")->AddComponent<GameManager>();
    }
    // The object is inactive while the component is added and named, so OnEnable, and with it the
    // registration, comes with SetActive(true), when the id is already set.
    Ticker* Add(const std::string& id) {
        auto* go = engine.CreateGameObject(id);
        go->SetActive(false);
        auto* t = go->AddComponent<Ticker>();
        t->id = id;
        go->SetActive(true);
        return t;
    }
    std::vector<std::string> Frame() {
        g_ticks.clear();
        engine.Frame(1.0f / 60);
        return g_ticks;
    }
    Engine engine;
    GameManager* gm = nullptr;
};

using V = std::vector<std::string>;

TEST_F(GameManagerTest, InstanceSearchesTheLoadedScenesWhenNothingIsStored) {
    EXPECT_EQ(GameManager::Instance(), gm);
    GameManager::ResetInstance();
    EXPECT_EQ(GameManager::Instance(), gm);
    // Destroy takes effect at the end of a frame, so one frame has to pass before the search comes
    // back empty.
    engine.Destroy(gm->gameObject());
    engine.Frame(1.0f / 60);
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, TicksRunInRegistrationOrderAndReenablingMovesToTheBack) {
    Ticker* a = Add("A");
    Add("B");
    EXPECT_EQ(Frame(), (V{"A", "B"}));
    // Disabling A leaves [B] and enabling it appends, giving [B, A]. The second round goes off and
    // on twice from there and must end in the same list, with no second A.
    a->setEnabled(false);
    a->setEnabled(true);
    EXPECT_EQ(Frame(), (V{"B", "A"}));
    a->setEnabled(false);
    a->setEnabled(true);
    a->setEnabled(false);
    a->setEnabled(true);
    EXPECT_EQ(Frame(), (V{"B", "A"})) << "enabled, disabled, enabled: in the list exactly once";
}

// The first frame starts with [A, B] and calls both, although A's tick removes them and adds C.
// The list is then [C], which is what the second frame runs.
TEST_F(GameManagerTest, ADispatchGoesOnOverTheSequenceItStartedWith) {
    Ticker* a = Add("A");
    Ticker* b = Add("B");
    Ticker* c = nullptr;
    a->onTick = [&] {
        a->setEnabled(false);  // removes itself
        b->setEnabled(false);  // later in the sequence: still called this time
        if (!c) c = Add("C");  // added: first called next frame
    };
    EXPECT_EQ(Frame(), (V{"A", "B"}));
    EXPECT_EQ(Frame(), (V{"C"}));
    c->setEnabled(false);
    EXPECT_EQ(Frame(), V{});
    // An empty tick log alone would also fit entries that are skipped but still listed, so the
    // list itself is checked.
    EXPECT_TRUE(gm->m_TickUpdate.empty());
}

TEST_F(GameManagerTest, ARegistrantDestroyedOutrightDuringADispatchIsNotCalled) {
    Ticker* a = Add("A");
    Ticker* b = Add("B");
    Add("C");
    // A ticks again in the second frame, when b points to a destroyed component. The Ref tests
    // false by then, so the hook does not touch it.
    Ref<Ticker> target(b);
    a->onTick = [&] {
        if (target) engine.DestroyImmediate(target->gameObject());
    };
    EXPECT_EQ(Frame(), (V{"A", "C"}));
    EXPECT_EQ(Frame(), (V{"A", "C"}));
}

// A's exception keeps B from being called in that frame, but both stay registered: once A stops
// throwing, the next frame calls A and then B.
TEST_F(GameManagerTest, AnErrorEndsThatDispatchOnlyAndIsLoggedOnce) {
    Ticker* a = Add("A");
    Add("B");
    bool fail = true;
    a->onTick = [&] {
        if (fail) throw std::runtime_error("tick failed");
    };
    engine.Frame(1.0f / 60);  // the first frame's init (no Player in this scene) is not this test's concern
    LogCapture log;
    EXPECT_EQ(Frame(), (V{"A"}));
    EXPECT_EQ(log.Texts(LogLevel::Error), (V{"GameManager frame list: tick failed"}));
    fail = false;
    EXPECT_EQ(Frame(), (V{"A", "B"}));
}

// Enabling listed A once and the direct call lists it again, giving [A, A]. Three removals then go
// through [A] and [] and leave [] as it is. The component is still enabled at the end, so it is
// the list that decides who is ticked.
TEST_F(GameManagerTest, RemovingTakesTheLastMatchingEntryAndAddingDoesNotDeduplicate) {
    Ticker* a = Add("A");
    a->AddUpdate();
    EXPECT_EQ(Frame(), (V{"A", "A"}));
    a->RemoveUpdate();
    a->RemoveUpdate();
    a->RemoveUpdate();  // nothing left to remove: unchanged
    EXPECT_EQ(Frame(), V{});
}

// Entries whose component died in an earlier frame are still listed in these ways; none is called.
TEST_F(GameManagerTest, AnEntryWhoseComponentDiedInAnEarlierFrameIsNeverCalled) {
    // Each case leaves A listed twice by the time it is destroyed. Disabling on destruction
    // removes one entry, so one that refers to a dead component remains. Adding twice gives [A, B,
    // A], adding from the tick gives the same, and removing and adding back twice gives [B, A, A].
    struct Case {
        const char* how;
        std::function<void(GameManagerTest&, Ticker*)> leaveAStaleEntry;
    };
    const Case cases[] = {
        {"added twice, then destroyed", [](GameManagerTest&, Ticker* t) { t->AddUpdate(); }},
        {"added again by its own tick", [](GameManagerTest&, Ticker* t) { t->onTick = [t] { t->AddUpdate(); t->onTick = nullptr; }; }},
        {"removed by its own tick and added back twice",
         [](GameManagerTest&, Ticker* t) {
             t->onTick = [t] {
                 t->RemoveUpdate();
                 t->AddUpdate();
                 t->AddUpdate();
                 t->onTick = nullptr;
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The B of the previous case is still alive and registered, and without this it would tick
        // along and spoil the expected lists.
        gm->m_TickUpdate.Clear();
        Ticker* a = Add("A");
        Add("B");
        c.leaveAStaleEntry(*this, a);
        // Lets A's hook run once, which is what creates the double entry in the second and third
        // cases.
        Frame();
        engine.Destroy(a->gameObject());  // deferred: dies at the end of this frame
        Frame();
        EXPECT_EQ(Frame(), (V{"B"})) << "only the live registrant, and no call on freed memory";
        EXPECT_EQ(Frame(), (V{"B"}));
    }
}

TEST_F(GameManagerTest, WithoutAGameManagerRegistrationDoesNothing) {
    engine.DestroyImmediate(gm->gameObject());
    EXPECT_NO_THROW(Add("A"));
    EXPECT_EQ(Frame(), V{});
}

TEST_F(GameManagerTest, AMissingManagerIsOneErrorLineNotACrash) {
    // The error texts are compared as a whole list, so a second error line fails a case just as a
    // missing one does.
    struct Case {
        const char* what;
        std::function<void(Engine&, GameManager*)> act;
        const char* error;
    };
    const Case cases[] = {
        {"a mission placing the player without a game manager",
         [](Engine& e, GameManager* gm) {
             e.DestroyImmediate(gm->gameObject());
             auto* mission = e.CreateGameObject("Mission")->AddComponent<Activity>();  // hides itself
             // The start position has to be set before activation, because activating the mission
             // runs its Init, which is where the player is placed.
             mission->PlayerInitPosition.Reset(e.CreateGameObject("Start")->transform());
             mission->gameObject()->SetActive(true);
         },
         "Activity.Init on 'Mission': there is no GameManager to place the player"},
        {"a game reset without a UI manager", [](Engine&, GameManager* gm) { gm->ResetGame(); },
         "GameManager.ResetGame: there is no UIManager in the loaded scenes"},
    };
    // The fixture's own manager has to go first, or the search for an instance could find it in
    // place of the one a case creates or destroys.
    engine.DestroyImmediate(gm->gameObject());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager::ResetInstance();
        UIManager::ResetInstance();
        auto* fresh = engine.CreateGameObject("Managers")->AddComponent<GameManager>();
        LogCapture log;
        c.act(engine, fresh);
        EXPECT_EQ(log.Texts(LogLevel::Error), (V{c.error}));
    }
}

// The player is set so that the first frame's init has what it needs. The early manager registers
// before that frame and is counted once, even after two more frames. The late one registers in the
// same way but after the init list has run, so its count stays 0.
TEST_F(GameManagerTest, AManagerCreatedAfterTheFirstFrameIsNeverInitialised) {
    GameObject* player = engine.CreateGameObject("Hero");
    gm->Player.Reset(player->AddComponent<Animator>());
    auto* early = engine.CreateGameObject("Early")->AddComponent<Manager>();
    engine.Frame(1.0f / 60);
    auto* late = engine.CreateGameObject("Late")->AddComponent<Manager>();
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(early->inits, 1);
    EXPECT_EQ(late->inits, 0);
}

}  // namespace
