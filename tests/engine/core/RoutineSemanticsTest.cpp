// Routine semantics the scheduler's fast paths must keep: order, stops from inside a step (of the
// routine itself, of others, of a slot that is reused at once), end-of-frame and fixed-step waits,
// parents and children, and owners that go away.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

using namespace engine;

namespace {

// Shorter than the 0.02 s fixed step, so some frames have no FixedUpdate.
constexpr float kDt = 1.0f / 60;

// The current frame number as text. It is 0 before the first Frame call and 1 during it, so the
// log entries show when a step ran.
std::string F() { return std::to_string(Time::frameCount()); }

// A free function that writes only to the caller's vector, so it stays usable as a child after the
// actor is gone. If it were wrongly started, \"child ran\" would show up in the output.
Routine LogsNextFrame(std::vector<std::string>* out) {
    co_await NextFrame{};
    out->push_back("child ran");
}

// Owns the routines under test and records their steps in log. The log is part of the component
// and dies with it, so tests that destroy the actor check liveCount or pass in a vector of their
// own.
class Actor : public Component {
public:
    std::vector<std::string> log;
    std::vector<RoutineHandle> handles;
    bool startInUpdate = false;

    void Update() override {
        if (startInUpdate) {
            startInUpdate = false;
            log.push_back("update " + F());
            StartRoutine(EndOfFrame("from update"));
        }
    }
    void LateUpdate() override {
        // Logs only straight after an \"update\" entry, which keeps the other frames' logs free of
        // it and proves that LateUpdate comes between Update and the end of the frame.
        if (!log.empty() && log.back().rfind("update", 0) == 0) log.push_back("late " + F());
    }
    void FixedUpdate() override { log.push_back("fixed " + F()); }

    // Logs its name once as soon as it is started and again at each resume, n times in all, then
    // \"end\" n frames after the start. Ticks(\"3\", 1) gives \"3\" at once and \"3 end\" in the
    // next frame.
    Routine Ticks(std::string name, int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back(name);
            co_await NextFrame{};
        }
        log.push_back(name + " end");
    }
    Routine EndOfFrame(std::string name) {
        co_await WaitForEndOfFrame{};
        log.push_back(name + " eof " + F());
    }
    Routine Fixed() {
        co_await WaitForFixedStep{};
        log.push_back("after fixed " + F());
    }
    // Takes an index, not a handle, because its own handle exists only after StartRoutine returns.
    // The first wait gives the caller time to store it.
    Routine StopsItself(size_t self) {
        co_await NextFrame{};
        // Stopping the routine that is running does not cut off its current step: the handle
        // reports 0 at once, the next line still runs, and the co_await after it never returns.
        StopRoutine(handles[self]);
        log.push_back("still running " + std::to_string(handles[self].running()));
        co_await NextFrame{};
        log.push_back("never");
    }
    // Stops the routine of handles[victim] (due later this frame) and starts another at once.
    Routine StopsOther(size_t victim) {
        co_await NextFrame{};
        StopRoutine(handles[victim]);
        log.push_back("stopped " + std::to_string(handles[victim].running()));
        StartRoutine(Ticks("c", 2));
        co_await NextFrame{};
        log.push_back("stopper " + F());
    }
    Routine StopsAll() {
        co_await NextFrame{};
        StopAllRoutines();
        log.push_back("after stop all");
        co_await NextFrame{};
        log.push_back("never");
    }
    Routine Child(float t) {
        log.push_back("child start " + F());
        co_await WaitForSeconds{t};
        log.push_back("child end " + F());
    }
    // Waits for a child routine and logs in the same frame in which the child ends.
    Routine Parent(std::string name, float t) {
        co_await Child(t);
        log.push_back(name + " end " + F());
    }
    Routine Thrower() {
        co_await NextFrame{};
        throw std::runtime_error("child failed");
    }
    Routine ParentOfThrower() {
        co_await Thrower();
        log.push_back("parent goes on " + F());
    }
    Routine DestroysOwner() {
        co_await NextFrame{};
        Engine::Current().Destroy(gameObject());
        // Destroy takes effect only at the end of the frame, so the actor and its log can still be
        // used here.
        log.push_back("destroy requested " + F());
        co_await NextFrame{};
        log.push_back("never");
    }
    // Destroys its own object at once: nothing of the actor may be touched after that.
    Routine DestroysOwnerNow(std::vector<std::string>* out) {
        co_await NextFrame{};
        out->push_back("destroying");
        Engine::Current().DestroyImmediate(gameObject());
        out->push_back("destroyed");
        co_await LogsNextFrame(out);  // a stopped routine starts no child: it ends here
        out->push_back("never");
    }
    Routine Starter() {
        co_await NextFrame{};
        log.push_back("starter " + F());
        StartRoutine(Started());
    }
    // Goes through three kinds of wait in turn. A wait of 0 seconds and a condition that is
    // already true still cost one frame each.
    Routine Started() {
        log.push_back("started " + F());
        co_await NextFrame{};
        log.push_back("started next " + F());
        co_await WaitForSeconds{0};
        log.push_back("started timer " + F());
        co_await WaitUntil{[] { return true; }};
        log.push_back("started until " + F());
    }
    Routine Forever() {
        for (;;) co_await NextFrame{};
    }
    // Ends in the very step in which it starts another routine, so one entry leaves the queue
    // while a new one joins it.
    Routine SpawnsAndEnds() {
        co_await NextFrame{};
        StartRoutine(Ticks("spawned", 2));
        log.push_back("spawner ends");
    }
    // Set by a test and read by the Starter component, which then starts a routine on this actor
    // during Update.
    bool startInUpdateTicks = false;
};

// Sits on an object of its own and starts a routine owned by the actor from its Update, once each
// time the flag is set.
class Starter : public Component {
public:
    Actor* actor = nullptr;
    void Update() override {
        if (actor && actor->startInUpdateTicks) {
            actor->startInUpdateTicks = false;
            actor->StartRoutine(actor->Ticks("u", 2));
        }
    }
};

// Supplies one actor in a fresh engine. Registering the type is what lets error messages call it
// \"Actor\".
class RoutineSemanticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Get().Component<Actor>("Actor");
        actor = engine.CreateGameObject("A")->AddComponent<Actor>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    // The log without its \"fixed\" lines, which come at the pace of the fixed step and would
    // disturb the expected order.
    std::vector<std::string> Routines() {
        std::vector<std::string> out;
        for (auto& l : actor->log)
            if (l.rfind("fixed", 0) != 0) out.push_back(l);
        return out;
    }
    Engine engine;
    Actor* actor = nullptr;
};

TEST_F(RoutineSemanticsTest, DueRoutinesResumeInTheOrderTheyWaited) {
    actor->StartRoutine(actor->Ticks("1", 3));
    actor->StartRoutine(actor->Ticks("2", 3));
    actor->StartRoutine(actor->Ticks("3", 1));
    Frames(3);
    // The first three entries are written by StartRoutine itself; each frame then resumes the
    // routines in starting order. \"3 end\" falls in frame 1, and the others end in frame 3.
    EXPECT_EQ(Routines(), (std::vector<std::string>{"1", "2", "3", "1", "2", "3 end", "1", "2", "1 end", "2 end"}));
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(RoutineSemanticsTest, EndOfFrameResumesInTheSameFrameAfterLateUpdate) {
    // Started before any frame, so it waits for the end of frame 1, while the one started in
    // Update ends within the frame that started it.
    actor->StartRoutine(actor->EndOfFrame("outside"));
    Frames(1);
    actor->startInUpdate = true;
    Frames(2);
    EXPECT_EQ(Routines(), (std::vector<std::string>{"outside eof 1", "update 2", "late 2", "from update eof 2"}));
}

TEST_F(RoutineSemanticsTest, FixedStepResumesAfterTheNextFixedUpdate) {
    actor->StartRoutine(actor->Fixed());
    Frames(3);
    ASSERT_GE(actor->log.size(), 2u);
    EXPECT_EQ(actor->log[0], "fixed 2") << "1/60 s frames, 0.02 s steps: the first step is in frame 2";
    EXPECT_EQ(actor->log[1], "after fixed 2");
}

TEST_F(RoutineSemanticsTest, ARoutineStoppedByItselfEndsAtItsNextWait) {
    // Makes room first: the right side of the assignment below is evaluated before handles[0], but
    // the routine needs that slot to exist when it resumes.
    actor->handles.push_back({});
    actor->handles[0] = actor->StartRoutine(actor->StopsItself(0));
    Frames(3);
    EXPECT_EQ(Routines(), (std::vector<std::string>{"still running 0"}));
    EXPECT_FALSE(actor->handles[0].running());
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(RoutineSemanticsTest, AStoppedRoutineDueLaterInTheFrameDoesNotResumeEvenIfItsSlotIsReused) {
    actor->handles.resize(2);
    actor->handles[0] = actor->StartRoutine(actor->StopsOther(1));
    actor->handles[1] = actor->StartRoutine(actor->Ticks("victim", 5));
    // Drops the \"victim\" line written at the start; any that appears later would mean the
    // stopped routine had resumed.
    actor->log.clear();
    Frames(3);
    // c began waiting inside the stopper's step, before the stopper itself: it goes first.
    EXPECT_EQ(Routines(), (std::vector<std::string>{"stopped 0", "c", "c", "stopper 2", "c end"}));
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(RoutineSemanticsTest, StopAllFromInsideARoutineStopsItAtItsNextWaitAndTheOthersAtOnce) {
    actor->StartRoutine(actor->StopsAll());
    actor->StartRoutine(actor->Ticks("other", 5));
    actor->log.clear();
    Frames(3);
    // The stopping routine finishes its step, but \"other\", due later in the same frame, no
    // longer runs.
    EXPECT_EQ(Routines(), (std::vector<std::string>{"after stop all"}));
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(RoutineSemanticsTest, AStoppedParentIsNotResumedByItsChildNorIsTheRoutineThatTakesItsSlot) {
    RoutineHandle parent = actor->StartRoutine(actor->Parent("first", 0.05f));
    actor->StopRoutine(parent);
    // Started right after the stop, so it may take the slot just freed. When the first child ends
    // after 0.05 s, in frame 3, it must not wake this parent, whose own child needs 60 frames.
    actor->StartRoutine(actor->Parent("second", 1.0f));
    Frames(10);
    // The first child goes on alone; the second parent still waits for its own child.
    EXPECT_EQ(Routines(), (std::vector<std::string>{"child start 0", "child start 0", "child end 3"}));
    Frames(60);
    EXPECT_EQ(Routines(), (std::vector<std::string>{"child start 0", "child start 0", "child end 3", "child end 60",
                                                    "second end 60"}));
}

TEST_F(RoutineSemanticsTest, AChildThatThrowsIsLoggedAndItsParentGoesOn) {
    LogCapture log;
    actor->StartRoutine(actor->ParentOfThrower());
    Frames(2);
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"routine of Actor on 'A': child failed"}));
    // The exception does not travel up into the parent, which carries on in frame 1, the frame of
    // the throw.
    EXPECT_EQ(Routines(), (std::vector<std::string>{"parent goes on 1"}));
}

TEST_F(RoutineSemanticsTest, RoutinesEndWhenTheirOwnerIsDestroyedEvenFromInsideThem) {
    actor->StartRoutine(actor->DestroysOwner());
    // Has 100 frames to go, so a count of 0 after three frames can only come from its owner's
    // destruction.
    actor->StartRoutine(actor->Ticks("t", 100));
    Frames(3);
    EXPECT_EQ(engine.routines().liveCount(), 0u);
    // The actor is gone; its log died with it. What matters: nothing ran on (ASan) or leaked.
}

TEST_F(RoutineSemanticsTest, ARoutineThatDestroysItsObjectAtOnceEndsAtItsNextWait) {
    std::vector<std::string> out;
    actor->StartRoutine(actor->DestroysOwnerNow(&out));
    actor->StartRoutine(actor->Ticks("t", 100));
    Frames(3);
    // The running step outlives its owner and reaches \"destroyed\"; with no \"child ran\", the
    // child awaited next was never started.
    EXPECT_EQ(out, (std::vector<std::string>{"destroying", "destroyed"}));
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(RoutineSemanticsTest, RoutinesOfADeactivatedObjectStop) {
    actor->StartRoutine(actor->Ticks("t", 100));
    actor->StartRoutine(actor->Child(0.1f));
    Frames(2);
    actor->gameObject()->SetActive(false);
    size_t seen = Routines().size();
    actor->gameObject()->SetActive(true);
    // Twenty frames would be enough for the child's 0.1 s and many more ticks, so an unchanged
    // count shows that reactivating the object does not revive its routines.
    Frames(20);
    EXPECT_EQ(Routines().size(), seen);
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(RoutineSemanticsTest, ARoutineStartedByARoutineWaitsFromTheFrameItStarted) {
    actor->StartRoutine(actor->Starter());
    Frames(5);
    EXPECT_EQ(Routines(), (std::vector<std::string>{"starter 1", "started 1", "started next 2", "started timer 3",
                                                    "started until 4"}));
}

TEST_F(RoutineSemanticsTest, ManyRoutinesWithStopsAndReuseStayConsistent) {
    std::vector<RoutineHandle> hs;
    for (int i = 0; i < 1000; ++i) hs.push_back(actor->StartRoutine(actor->Forever()));
    Frames(2);
    // Stops every second routine, leaving 500 scattered gaps for the next ones to fill.
    for (size_t i = 0; i < hs.size(); i += 2) actor->StopRoutine(hs[i]);
    EXPECT_EQ(engine.routines().liveCount(), 500u);
    for (int i = 0; i < 300; ++i) actor->StartRoutine(actor->Ticks("n", 2));
    // The 300 short routines need two frames to end, so after three only the 500 endless ones are
    // left.
    Frames(3);
    EXPECT_EQ(engine.routines().liveCount(), 500u);
    size_t running = 0;
    for (auto& h : hs) running += h.running();
    EXPECT_EQ(running, 500u);
    actor->StopAllRoutines();
    EXPECT_EQ(engine.routines().liveCount(), 0u);
    // Frames must still run normally after everything was stopped at once.
    Frames(2);
}

TEST_F(RoutineSemanticsTest, ARoutineThatEndsMidQueueLeavesTheOthersInOrder) {
    actor->StartRoutine(actor->Ticks("1", 3));
    actor->StartRoutine(actor->Ticks("2", 1));
    actor->StartRoutine(actor->Ticks("3", 3));
    Frames(3);
    // \"2 end\" is logged between 1 and 3 in frame 1; from then on 1 and 3 keep their order
    // without a gap or a skipped turn.
    EXPECT_EQ(Routines(), (std::vector<std::string>{"1", "2", "3", "1", "2 end", "3", "1", "3", "1 end", "3 end"}));
}

TEST_F(RoutineSemanticsTest, AWaitBegunInUpdateGoesBeforeTheRoutinesThatWaitAgainAfterIt) {
    auto* starter = engine.CreateGameObject("S")->AddComponent<Starter>();
    starter->actor = actor;
    actor->StartRoutine(actor->Ticks("a", 4));
    actor->StartRoutine(actor->Ticks("b", 4));
    Frames(1);
    actor->startInUpdateTicks = true;
    Frames(2);
    // Frame 1: a b. Frame 2: u starts in Update (before the due routines run), then a b.
    // Frame 3: u waited first, so it goes first.
    EXPECT_EQ(Routines(), (std::vector<std::string>{"a", "b", "a", "b", "u", "a", "b", "u", "a", "b"}));
}

TEST_F(RoutineSemanticsTest, ARoutineThatStartsAnotherAndEndsInTheSameStepKeepsTheOrder) {
    actor->StartRoutine(actor->Ticks("x", 3));
    actor->StartRoutine(actor->SpawnsAndEnds());
    actor->StartRoutine(actor->Ticks("y", 3));
    actor->log.clear();
    Frames(3);
    // The new routine began to wait between x and y, so it keeps that place in the following
    // frames, although the routine that started it is gone.
    EXPECT_EQ(Routines(), (std::vector<std::string>{"x", "spawned", "spawner ends", "y", "x", "spawned", "y", "x end",
                                                    "spawned end", "y end"}));
}

TEST_F(RoutineSemanticsTest, ShutdownDestroysRoutinesWithoutAnOwner) {
    auto* e = new Engine();
    auto* a = e->CreateGameObject("A")->AddComponent<Actor>();
    // With a null owner, no component's end can stop this routine; only the engine's destruction
    // does.
    e->routines().Start(nullptr, a->Forever());
    e->Frame(kDt);
    EXPECT_EQ(e->routines().liveCount(), 1u);
    delete e;  // frees the routine; ASan checks that nothing is left or touched twice
}

}  // namespace
