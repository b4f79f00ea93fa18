/*
 * Checks the objects that track mission progress: a countdown clock, an enemy count, an objective
 * counter and the stars on the completion panel. The fixture loads one scene in which they are
 * joined by object paths, then runs a frame before each test body. Tests call a component
 * directly, let a chosen amount of time pass, and read label texts, listener counts, log lines and
 * active states. The clock's text function is tested apart, without a scene.
 */
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/missions/NumberOfEnemiyLeft.h"
#include "game/missions/ObjectiveCounter.h"
#include "game/missions/Stars_Handler.h"
#include "game/missions/Timer.h"
#include "game/presentation/UIManager.h"
#include "tests/game/presentation/GameSceneFixture.h"

using namespace engine;
using namespace game;
using game::testing::GameSceneTest;

namespace {

// The labels and panels start hidden, so a test can see a component bring them up. Clock and its
// child Time are both inactive, which means the timer has to show the two of them.
const char* kTrackers = R"(
objects:
  - name: UI
    components:
      - type: UIManager
        InitFromGameManager: false
        objectiveNumber: Count
        MissionCompletePanel: Panel
  - name: Count
    active: false
    components: [{type: Text}]
  - name: Clock
    active: false
    children:
      - name: Time
        active: false
        components: [{type: Text}]
  - name: Countdown
    components:
      - type: Timer
        timeText: Clock/Time
  - name: Enemies
    components:
      - type: NumberOfEnemiyLeft
        NumberOfE: 3
  - name: Objectives
    components:
      - type: ObjectiveCounter
        totalObjectives: 3
  - name: Panel
    active: false
    components:
      - type: Stars_Handler
        star1: Panel/S1
        star2: Panel/S2
        star3: Panel/S3
    children:
      - {name: S1, active: false}
      - {name: S2, active: false}
      - {name: S3, active: false}
)";

class ObjectiveTrackersTest : public GameSceneTest {
protected:
    // The base fixture is set up before the scene is loaded, and the single frame lets the
    // components start before a test uses them.
    void SetUp() override {
        GameSceneTest::SetUp();
        Load(kTrackers);
        Frames(1);
    }
};

}  // namespace

TEST(TimerClock, ShowsTheRunningSecondRoundedUp) {
    struct Case {
        float left;
        const char* text;
    };
    // The expected texts are the whole part of the time left plus one: 9.5 gives 10, and 74.99
    // gives 75, shown as 01:15. A whole number therefore reads one higher, with 75 as 01:16 and 0
    // as 00:01.
    for (Case c : {Case{9.5f, "00:10"}, Case{0.3f, "00:01"}, Case{125.2f, "02:06"}, Case{75, "01:16"}, Case{74.99f, "01:15"},
                   Case{0, "00:01"}})
        EXPECT_EQ(Timer::ClockText(c.left), c.text) << c.left;
}

TEST_F(ObjectiveTrackersTest, ATenSecondTimerRunsDownFiresOnceAndHidesItsClock) {
    auto* timer = Get<Timer>("Countdown");
    auto* text = Get<ui::Text>("Clock/Time");
    int ended = 0;
    timer->OnTimerEndEvents.AddListener([&] { ++ended; });
    timer->StartTimer(true);
    EXPECT_TRUE(Shown("Clock"));
    EXPECT_TRUE(Shown("Clock/Time"));
    LogCapture log;
    // One step of 0.1 s leaves 9.9 s, which reads 00:10.
    Frames(1, 0.1f);
    EXPECT_EQ(text->text, "00:10");
    Frames(98, 0.1f);  // 0.1 s left
    EXPECT_EQ(text->text, "00:01");
    // Runs well beyond the end, so a timer that fired on each later frame would push both counts
    // above 1.
    Seconds(1, 0.1f);
    EXPECT_EQ(log.Count("[info] Time has run out!"), 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(Shown("Clock"));
    EXPECT_FALSE(timer->timerIsRunning);
    // After the end, the time left is back at the full ten seconds, ready for another start.
    EXPECT_FLOAT_EQ(timer->remaining(), 10);
}

TEST_F(ObjectiveTrackersTest, TheLastEnemyCompletesThreeSecondsLaterAndEveryExtraOneAgain) {
    auto* count = Get<NumberOfEnemiyLeft>("Enemies");
    int completed = 0;
    count->Complete.AddListener([&] { ++completed; });
    LogCapture log;
    // Each call takes one enemy off; the third brings NumberOfE from 3 to 0 and starts the
    // three-second wait.
    count->NumberOfEnemies();
    count->NumberOfEnemies();
    count->NumberOfEnemies();
    EXPECT_TRUE(log.Contains("[info] 0Number of enemies"));
    Seconds(2.9f);
    EXPECT_EQ(completed, 0);
    // Called at 2.9 s with the count already at zero, this starts a wait of its own. The first
    // completion comes at 3.0 s and this one at 5.9 s, inside the 6.1 s that the test runs in all.
    count->NumberOfEnemies();
    Seconds(0.2f);
    EXPECT_EQ(completed, 1);
    Seconds(3);
    EXPECT_EQ(completed, 2);
}

TEST_F(ObjectiveTrackersTest, TheCounterShowsDoneOverTotalAndFiresOnlyAtTheTotal) {
    auto* counter = Get<ObjectiveCounter>("Objectives");
    auto* text = Get<ui::Text>("Count");
    int done = 0;
    counter->OnObjectivesComplete.AddListener([&] { ++done; });
    std::vector<std::string> shown;
    for (int k = 0; k < 3; ++k) {
        counter->UpdateObjectivesCounter(1);
        shown.push_back(text->text);
        // The listener must stay at 0 for the first two updates and reach 1 on the third, when 3
        // of 3 are done.
        EXPECT_EQ(done, k == 2 ? 1 : 0);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1 / 3", "2 / 3", "3 / 3"}));
    EXPECT_TRUE(Shown("Count"));
}

TEST_F(ObjectiveTrackersTest, TheCompletePanelIsFrozenButItsStarsBringTimeBackAndAppearInTurn) {
    UIManager::Instance()->MissionComplete(40);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    LogCapture log;
    // A single frame, run while time is still frozen, is enough for the panel to set the scale
    // back to 1.
    Frames(1, 0.05f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Runs on for t seconds and returns which stars are showing. The calls add up, so the checks
    // fall at 0.3, 0.45, 0.75 and 1.05 s after the first frame.
    auto after = [&](float t) {
        Seconds(t, 0.05f);
        return std::vector<bool>{Shown("Panel/S1"), Shown("Panel/S2"), Shown("Panel/S3")};
    };
    EXPECT_EQ(after(0.3f), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(after(0.15f), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(after(0.3f), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(after(0.3f), (std::vector<bool>{true, true, true}));
    // At 0.05 s a frame the total is 1 + 6 + 3 + 6 + 6 = 22 frames.
    EXPECT_EQ(log.Count("[info] Performing action..."), 22) << "once per frame while shown";

    Obj("Panel")->SetActive(false);
    EXPECT_FALSE(Shown("Panel/S1"));
    Obj("Panel")->SetActive(true);  // the hide cut the time-scale routine short; the hold restarts
    Time::setTimeScale(0);
    Frames(1, 0.05f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}
