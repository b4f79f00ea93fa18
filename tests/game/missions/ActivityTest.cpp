/*
 * Loads a small mission scene from text and checks how the stored level number leads to a running
 * mission and then to its end panel. The manager reads the "Activity" preference, shows the
 * matching mission root and remembers it as the current activity, which later completes or fails.
 * The missions' event lists only switch flag objects on, so a test reads the outcome from active
 * states, log lines, preferences and the time scale. Time passes only when a test runs frames, so
 * a check made straight after a call sees just what that call did.
 */
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "game/GameModule.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/presentation/UIManager.h"

using namespace engine;
using namespace game;

namespace {

// Sixty of these frames make one second of game time, so frame counts such as 59 then 1 fall on
// either side of a one-second delay.
constexpr float kDt = 1.0f / 60;

// Three missions whose table rows are in the order 2, 0, 1; each start list counts into Probe.
const char* kScene = R"(
objects:
  - name: Managers
    components:
      - type: ActivityManager
        Activity:
          - {LevelIndex: 2, m_Activity: Mission2}
          - {LevelIndex: 0, m_Activity: Mission0}
          - {LevelIndex: 1, m_Activity: Mission1}
      - type: UIManager
        MissionCompletePanel: Canvas/Complete
        MissionFailedPanel: Canvas/Failed
  - name: Canvas
    children:
      - name: Complete
        active: false
      - name: Failed
        active: false
  - name: Mission0
    components:
      - type: Activity
        OnInitDelayTimer: 1
        OnInit:
          - Flags/Started0.SetActive(true)
        OnComplete:
          - Flags/Completed0.SetActive(true)
  - name: Mission1
    components:
      - type: Activity
        Cash: 150
  - name: Mission2
    components:
      - type: Activity
  - name: Flags
    children:
      - name: Started0
        active: false
      - name: Completed0
        active: false
)";

class ActivityTest : public ::testing::Test {
protected:
    // Types are registered before the scene text is loaded, because the text names its components
    // by type.
    void SetUp() override {
        RegisterGameTypes();
        scene = Content::LoadSceneFromString(engine, kScene, "Gameplay", "gameplay.yaml");
        manager = ActivityManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    // Walks the scene's root list, so a hidden root is found too. An unknown name gives null,
    // which Shown dereferences, so paths passed to Shown must exist in kScene.
    GameObject* Root(const std::string& name) const {
        for (GameObject* r : scene->roots())
            if (r->name() == name) return r;
        return nullptr;
    }
    // Splits at the first slash: "Flags/Started0" takes root Flags and looks up Started0 below it.
    // The answer is the object's own active flag, whatever the state of its parents.
    bool Shown(const std::string& path) const {
        auto slash = path.find('/');
        GameObject* r = Root(path.substr(0, slash));
        if (slash == std::string::npos) return r->activeSelf();
        return r->transform()->Find(path.substr(slash + 1))->gameObject()->activeSelf();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    Engine engine;
    Scene* scene = nullptr;
    ActivityManager* manager = nullptr;
};

TEST_F(ActivityTest, MissionRootsHideThemselvesAtCreation) {
    EXPECT_FALSE(Shown("Mission0"));
    EXPECT_FALSE(Shown("Mission1"));
    EXPECT_FALSE(Shown("Mission2"));
}

TEST_F(ActivityTest, TheStoredLevelPicksItsRowWhateverTheTableOrder) {
    // Each case pairs a stored level with the one mission that must be visible and the exact log
    // line expected.
    struct Case {
        int stored;  // -1: absent
        const char* shown;
        const char* line;
    };
    // The rows hold levels 2, 0, 1, so the row at index 1 is Mission0. Storing 1 must still show
    // Mission1, which tells matching by LevelIndex apart from indexing the table.
    for (Case c : {Case{-1, "Mission0", "[info] startinggggggg0"}, Case{1, "Mission1", "[info] startinggggggg1"},
                   Case{2, "Mission2", "[info] startinggggggg2"}}) {
        // Clears the previous value first, so the case with -1 really runs with the key absent and
        // falls to level 0.
        Prefs::DeleteAll();
        if (c.stored >= 0) Prefs::SetInt("Activity", c.stored);
        LogCapture log;
        manager->NextActivity();
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{c.line}));
        // Checks all three roots, so the mission shown by the preceding case must have been hidden
        // again.
        for (const char* m : {"Mission0", "Mission1", "Mission2"}) EXPECT_EQ(Shown(m), std::string(m) == c.shown) << m;
        EXPECT_EQ(manager->currentActivity->gameObject()->name(), c.shown);
    }
}

TEST_F(ActivityTest, NoMatchingRowStartsNothingAndKeepsTheCurrentActivity) {
    // The table covers levels 0 to 2, so 9 matches nothing.
    Prefs::SetInt("Activity", 9);
    manager->NextActivity();
    for (const char* m : {"Mission0", "Mission1", "Mission2"}) EXPECT_FALSE(Shown(m));
    EXPECT_TRUE(manager->currentActivity == nullptr);
}

TEST_F(ActivityTest, TheStartListFiresAfterTheDelayAndNotIfHiddenMeanwhile) {
    manager->NextActivity();
    // 59 frames are about 0.98 s, just short of Mission0's OnInitDelayTimer of 1; the next frame
    // completes the second.
    Frames(59);
    EXPECT_FALSE(Shown("Flags/Started0"));
    Frames(1);
    EXPECT_TRUE(Shown("Flags/Started0"));

    // The list can only show the flag, so it is hidden by hand to make a second firing visible.
    Root("Flags")->transform()->Find("Started0")->gameObject()->SetActive(false);
    manager->NextActivity();  // hides and shows Mission0 again: a fresh one-second wait
    Frames(30);
    // Hidden half a second into the wait. The 60 frames that follow would carry a surviving wait
    // past its end at one second.
    Root("Mission0")->SetActive(false);
    Frames(60);
    EXPECT_FALSE(Shown("Flags/Started0"));
}

TEST_F(ActivityTest, CompletingOpensThePanelFreezesTimeThenFiresOnComplete) {
    manager->NextActivity();
    auto* mission = manager->currentActivity.get();
    // The two-second delay ends on frame 120, so 119 frames leave the panel closed and one more
    // opens it.
    mission->ActivityComplete(2.0f);
    Frames(119);
    EXPECT_FALSE(Shown("Canvas/Complete"));
    Frames(1);
    EXPECT_TRUE(Shown("Canvas/Complete"));
    EXPECT_TRUE(Shown("Flags/Completed0"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(UIManager::Instance()->LastReward, 100) << "a default mission rewards 100";
}

TEST_F(ActivityTest, AFrozenGameHoldsBackADelayedCompletion) {
    manager->NextActivity();
    manager->currentActivity->ActivityComplete(2.0f);
    Frames(60);
    // One of the two seconds has passed here. The 600 frozen frames add nothing to it, and the 61
    // frames afterwards cover the remaining second with one to spare.
    Time::setTimeScale(0);
    Frames(600);
    EXPECT_FALSE(Shown("Canvas/Complete"));
    Time::setTimeScale(1);
    Frames(61);
    EXPECT_TRUE(Shown("Canvas/Complete"));
}

TEST_F(ActivityTest, UnlockRisesOnlyWhenTheFurthestLevelIsCompleted) {
    struct Case {
        int activity, unlock, expected;
    };
    // Only equality raises the unlock: 2 with 2 gives 3, while 1 or 5 against 3 leaves it at 3.
    // The last case would fail if any level at or above the unlock counted.
    for (Case c : {Case{2, 2, 3}, Case{1, 3, 3}, Case{5, 3, 3}}) {
        Prefs::SetInt("Activity", c.activity);
        Prefs::SetInt("UnlockLevel", c.unlock);
        manager->NexActivityUnlock();
        EXPECT_EQ(Prefs::GetInt("UnlockLevel"), c.expected);
    }
    // Next moves the stored level on by one, here from 3 to 4.
    Prefs::SetInt("Activity", 3);
    manager->Next();
    EXPECT_EQ(Prefs::GetInt("Activity"), 4);
}

TEST_F(ActivityTest, SkippingCompletesAtOnceAndLogsTheLevelAfterThePanel) {
    Prefs::SetInt("Activity", 1);
    manager->NextActivity();
    // Changed after Mission1 has started, so the two sources can be told apart: the reward of 150
    // comes from the running mission's Cash, while the 4 ending the log line comes from the
    // preference as it stands at completion.
    Prefs::SetInt("Activity", 4);
    LogCapture log;
    manager->CurrentActivityComplete();
    EXPECT_TRUE(Shown("Canvas/Complete"));
    EXPECT_EQ(UIManager::Instance()->LastReward, 150);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[info] sajdgtsifutgdsghdflghdfohfdlkhgdfl4"}));
}

TEST_F(ActivityTest, FailingOpensTheFailedPanelAndFreezes) {
    manager->NextActivity();
    // No frame runs between this call and the checks, so the panel and the freeze must both come
    // from the call itself.
    manager->CurrentActivityFailed();
    EXPECT_TRUE(Shown("Canvas/Failed"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

}  // namespace
