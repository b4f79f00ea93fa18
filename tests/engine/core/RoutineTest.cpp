/*
 * Drives coroutine routines and delayed calls of a component through whole engine frames and
 * checks when each step runs. The component's coroutines append a line to its log at each point of
 * interest, so a test starts one, advances frames of fixed length and compares the log with the
 * expected order. GoogleTest builds a new fixture, and so a new engine and component, for each
 * test, which lets frame numbers and logs start afresh. Registration in the fixture must come
 * before calls by name, since those look the method up by its string.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

using namespace engine;

namespace {

// Waits below are counted in these frames: 0.1 s is 6 frames and 0.5 s is 30. Where a test runs
// one frame more than that, the extra one absorbs float rounding in the summed time.
constexpr float kDt = 1.0f / 60;

class Runner : public Component {
public:
    // Tests compare this whole list, so the order and number of entries matter as much as the
    // text.
    std::vector<std::string> log;
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }
    // A member coroutine keeps the this pointer across its suspensions, so the component must
    // outlive any step that still touches the log.
    Routine Steps() {
        log.push_back("start");
        co_await NextFrame{};
        log.push_back("frame " + std::to_string(Time::frameCount()));
        co_await WaitForSeconds{0.5f};
        log.push_back("waited");
    }
    Routine Child() {
        log.push_back("child start");
        co_await NextFrame{};
        log.push_back("child end");
    }
    Routine Parent() {
        log.push_back("parent start");
        co_await Child();
        log.push_back("parent end");
    }
    // The co_return is what makes this function a coroutine; without any co_ keyword it would be a
    // plain function that returns no Routine.
    Routine Instant() {
        log.push_back("instant");
        co_return;
    }
    Routine AwaitsInstant() {
        co_await Instant();
        log.push_back("after instant");
    }
    // The wait comes first so that the exception leaves a step resumed by the engine's frame, not
    // the StartRoutine call in the test.
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("bad step");
    }
    Routine Realtime(float t) {
        co_await WaitForSecondsRealtime{t};
        log.push_back("real");
    }
    Routine Scaled(float t) {
        co_await WaitForSeconds{t};
        log.push_back("scaled");
    }
    // The lambda copies the pointer, not the bool, so each poll reads the caller's current value.
    // The bool must stay alive until the routine ends.
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("until");
    }
    // Deactivating the object does not cut the running step short: the line after it is still
    // logged. The routine ends at the next co_await, so the last entry must not appear.
    Routine HidesSelf() {
        co_await NextFrame{};
        gameObject()->SetActive(false);
        log.push_back("still running this step");
        co_await NextFrame{};
        log.push_back("never");
    }
    void Ping() { log.push_back("ping"); }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Get().Component<Runner>("Runner").Method("Ping", &Runner::Ping);
        runner = engine.CreateGameObject("R")->AddComponent<Runner>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    Engine engine;
    // Points at a component that belongs to an object of the engine above; the fixture does not
    // delete it.
    Runner* runner = nullptr;
};

// Frame 1 resumes the NextFrame wait and starts the 0.5 s wait, which therefore ends in frame 31.
// After 1 + 29 frames the log still has two entries, and one more frame adds the third.
TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceAndResumesInLaterFrames) {
    runner->StartRoutine(runner->Steps());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"start"}));
    Frames(1);
    EXPECT_EQ(runner->log.back(), "frame 1");
    Frames(29);
    EXPECT_EQ(runner->log.size(), 2u) << "0.5 s is 30 frames from frame 1";
    Frames(1);
    EXPECT_EQ(runner->log.back(), "waited");
}

// The child's first step runs inside the parent's, and the parent goes on in the same frame in
// which the child ends, so one frame is enough for all four entries. A child that ends without
// waiting costs no frame at all.
TEST_F(RoutineTest, AwaitingARoutineWaitsForItToEnd) {
    runner->StartRoutine(runner->Parent());
    Frames(1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
    runner->log.clear();
    runner->StartRoutine(runner->AwaitsInstant());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"instant", "after instant"}));
}

// Ten frames are 0.167 s of real time, enough for the 0.1 s realtime wait, while scaled time
// stands still. Once the scale is 1 again the scaled wait still needs its full 6 frames.
TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroAndRealtimeWaitsDoNot) {
    runner->StartRoutine(runner->Scaled(0.1f));
    runner->StartRoutine(runner->Realtime(0.1f));
    Time::setTimeScale(0);
    Frames(10);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"real"}));
    EXPECT_EQ(runner->fixedSteps, 0) << "no fixed steps at time scale 0";
    Time::setTimeScale(1);
    Frames(7);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"real", "scaled"}));
    EXPECT_GT(runner->fixedSteps, 0);
}

TEST_F(RoutineTest, AZeroSecondWaitResumesNextFrame) {
    runner->StartRoutine(runner->Scaled(0));
    EXPECT_TRUE(runner->log.empty());
    Frames(1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"scaled"}));
}

TEST_F(RoutineTest, WaitUntilPollsEachFrame) {
    bool flag = false;
    runner->StartRoutine(runner->Until(&flag));
    Frames(3);
    EXPECT_TRUE(runner->log.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"until"}));
}

// The 0.05 s wait is 3 frames and finishes although the component is disabled. Deactivating the
// object, in contrast, ends the routine for good: showing the object again does not resume it, so
// the log keeps its single entry.
TEST_F(RoutineTest, RoutinesEndWithTheirObjectButNotWithTheComponent) {
    runner->StartRoutine(runner->Scaled(0.05f));
    runner->setEnabled(false);
    Frames(5);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"scaled"}));
    runner->setEnabled(true);
    runner->log.clear();
    runner->StartRoutine(runner->HidesSelf());
    Frames(3);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"still running this step"}));
    runner->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_EQ(runner->log.size(), 1u);
}

TEST_F(RoutineTest, StopRoutineAndStopAllEndWaitingRoutines) {
    RoutineHandle h = runner->StartRoutine(runner->Scaled(0.1f));
    EXPECT_TRUE(h.running());
    runner->StopRoutine(h);
    EXPECT_FALSE(h.running());
    runner->StartRoutine(runner->Scaled(0.1f));
    runner->StartRoutine(runner->Realtime(0.1f));
    runner->StopAllRoutines();
    Frames(20);
    EXPECT_TRUE(runner->log.empty());
}

// The throw happens in frame 1 and the 0.02 s wait ends in frame 2, so the second entry proves
// that the other routine outlived the failure. The local log captures engine messages and is
// separate from the runner's own log.
TEST_F(RoutineTest, AThrowingStepIsLoggedAndEndsOnlyThatRoutine) {
    LogCapture log;
    runner->StartRoutine(runner->Throws());
    runner->StartRoutine(runner->Scaled(0.02f));
    Frames(3);
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"routine of Runner on 'R': bad step"}));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"scaled"}));
}

TEST_F(RoutineTest, DelayedCallsByNameRunOnceAndCanBeCancelled) {
    runner->Invoke("Ping", 0.1f);
    EXPECT_TRUE(runner->IsInvoking("Ping"));
    Frames(5);
    EXPECT_TRUE(runner->log.empty());
    Frames(2);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"ping"}));
    EXPECT_FALSE(runner->IsInvoking("Ping"));
    // Two calls are dropped in different ways: the first by its name, the second by deactivating
    // the object, which reactivation does not undo. The log therefore still holds only the earlier
    // ping.
    runner->Invoke("Ping", 0.1f);
    runner->CancelInvoke("Ping");
    runner->Invoke("Ping", 0.1f);
    runner->gameObject()->SetActive(false);
    runner->gameObject()->SetActive(true);
    Frames(10);
    EXPECT_EQ(runner->log.size(), 1u) << "cancelled and deactivated calls never run";
    LogCapture log;
    runner->Invoke("Pong", 0);
    Frames(2);
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"Invoke Runner.Pong on 'R': no such method"}));
}

}  // namespace
