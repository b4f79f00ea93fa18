/*
 * Attaches recording and throwing behaviours to a two-state controller and checks which callbacks
 * arrive, in which frames and with what normalised time. The prototypes given to the controller
 * are copied for each animator, so tests read results through GetBehaviour or Behaviours and not
 * from the prototype. Frames drives the callbacks, while CrossFadeInFixedTime and Play cause the
 * state changes.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Reflection.h"

using namespace animtest;

namespace {

// One callback as it happened. Name and time are copied out, so the record doesn't depend on the
// state info outliving the call.
struct Call {
    std::string what, state;
    float normalizedTime;
};

// Records every callback; sets a bool on enter and exit like the game's state helpers.
struct Recorder : StateMachineBehaviour {
    std::string label = "unset";
    std::string boolName;
    std::vector<Call> calls;
    void OnStateEnter(Animator& a, const AnimatorStateInfo& s, int) override {
        calls.push_back({"Enter", s.name, s.normalizedTime});
        if (!boolName.empty()) a.SetBool(boolName, true);
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int) override { calls.push_back({"Update", s.name, s.normalizedTime}); }
    void OnStateMove(Animator&, const AnimatorStateInfo& s, int) override { calls.push_back({"Move", s.name, s.normalizedTime}); }
    void OnStateExit(Animator& a, const AnimatorStateInfo& s, int) override {
        calls.push_back({"Exit", s.name, s.normalizedTime});
        if (!boolName.empty()) a.SetBool(boolName, false);
    }
    // State names of the callbacks of one kind, in the order they arrived. Comparing the whole
    // list checks count and order together.
    std::vector<std::string> Of(const std::string& what) const {
        std::vector<std::string> out;
        for (auto& c : calls)
            if (c.what == what) out.push_back(c.state);
        return out;
    }
};

// Fails in the update callback alone, so entering and leaving its state still work.
struct Thrower : StateMachineBehaviour {
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { throw std::runtime_error("broken helper"); }
};

}  // namespace

class StateBehaviours : public AnimationTest {
protected:
    void SetUp() override {
        auto& r = TypeRegistry::Get();
        // Only label and boolName are registered as fields. The calls list is left out and remains
        // plain run-time state.
        r.Asset<Recorder>("Recorder").Base<StateMachineBehaviour>().Field("label", &Recorder::label).Field("boolName", &Recorder::boolName);
        r.Asset<Thrower>("Thrower").Base<StateMachineBehaviour>();
    }
    // Idle holds the spine at 0 degrees for 1 s and Run at 60 degrees for 0.5 s, so the spine
    // angle tells which state is playing. A null pointer leaves that state without a behaviour.
    std::shared_ptr<AnimatorController> TwoStates(std::shared_ptr<StateMachineBehaviour> onIdle,
                                                  std::shared_ptr<StateMachineBehaviour> onRun) {
        AnimatorState idle = State("Idle", Pose(kSpine, 0, 1));
        AnimatorState run = State("Run", Pose(kSpine, 60, 0.5f));
        if (onIdle) idle.behaviours.push_back(onIdle);
        if (onRun) run.behaviours.push_back(onRun);
        return Controller({idle, run}, {}, {Param("Busy", "Bool")});
    }
};

TEST_F(StateBehaviours, CallbacksFollowTheStateLifetimeWithItsNormalisedTime) {
    auto proto = std::make_shared<Recorder>();
    GameObject* hero = MakeCharacter("Hero", TwoStates(proto, proto));
    Animator* a = hero->GetComponent<Animator>();
    Frames(3);
    a->CrossFadeInFixedTime("Run", 0.09f);  // over after 6 frames
    Frames(12);
    auto* rec = a->GetBehaviour<Recorder>();
    ASSERT_NE(rec, nullptr);
    const auto& calls = rec->calls;  // both states share one copy per state; the Idle copy is first
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].what, "Enter");
    EXPECT_EQ(calls[0].state, "Idle");
    // Idle is 1 s long, so one frame of play equals kFrame in normalised time. The entry callback
    // already includes the first frame's advance.
    EXPECT_NEAR(calls[0].normalizedTime, kFrame, 1e-5);
    EXPECT_EQ(rec->Of("Enter"), std::vector<std::string>{"Idle"});
    EXPECT_EQ(rec->Of("Exit"), std::vector<std::string>{"Idle"});
    // Updates from the second frame on, while Idle plays and while it fades out, at growing times.
    auto updates = rec->Of("Update");
    // Idle enters in frame 1 and the fade runs through frames 4 to 9, with the exit in frame 9.
    // That leaves frames 2 to 8, seven updates.
    EXPECT_EQ(updates.size(), 2u + 5u) << "frames 2-3, then 4-8 as the fade's source; the exit frame has none";
    float last = 0;
    for (auto& c : calls)
        if (c.what == "Update") {
            EXPECT_GT(c.normalizedTime, last);
            last = c.normalizedTime;
        }
    // Move also comes in the entry frame, which has no Update, so frames 1 to 8 give eight.
    EXPECT_EQ(rec->Of("Move").size(), 3u + 5u);

    std::vector<Recorder*> copies;
    for (StateMachineBehaviour* b : a->Behaviours()) copies.push_back(dynamic_cast<Recorder*>(b));
    ASSERT_EQ(copies.size(), 2u);
    const Recorder& run = *copies[1];
    EXPECT_EQ(run.Of("Enter"), std::vector<std::string>{"Run"});
    EXPECT_TRUE(run.Of("Exit").empty());
    // Run's time counts from the start of the fade, not from its end: all 12 frames are included.
    EXPECT_NEAR(run.calls.back().normalizedTime, 12 * kFrame / 0.5f, 1e-4) << "Run has played 12 frames of its 0.5 s";
}

TEST_F(StateBehaviours, EachAnimatorGetsItsOwnCopyWithTheDesignerFields) {
    auto proto = std::make_shared<Recorder>();
    proto->label = "stick";
    proto->boolName = "Busy";
    Animator* first = MakeCharacter("A", TwoStates(proto, nullptr))->GetComponent<Animator>();
    Animator* second = MakeCharacter("B", TwoStates(proto, nullptr))->GetComponent<Animator>();
    Frames(2);
    Recorder* r1 = first->GetBehaviour<Recorder>();
    Recorder* r2 = second->GetBehaviour<Recorder>();
    ASSERT_TRUE(r1 && r2);
    EXPECT_NE(r1, r2);
    EXPECT_NE(r1, proto.get());
    EXPECT_EQ(r1->label, "stick");
    EXPECT_TRUE(proto->calls.empty());
    EXPECT_TRUE(first->GetBool("Busy")) << "set by the behaviour on entering";
    // Play switches without a fade, so a single frame is enough for Idle's exit callback to clear
    // the bool. The second animator keeps its own parameter.
    first->Play("Run");
    Frames(1);
    EXPECT_FALSE(first->GetBool("Busy")) << "cleared on leaving";
    EXPECT_TRUE(second->GetBool("Busy"));
}

TEST_F(StateBehaviours, AFailingBehaviourIsLoggedAndTheAnimatorGoesOn) {
    GameObject* hero = MakeCharacter("Hero", TwoStates(std::make_shared<Thrower>(), nullptr));
    Animator* a = hero->GetComponent<Animator>();
    LogCapture log;
    Frames(3);
    // Of the three frames the first one enters the state without an update, so the helper throws
    // twice and each throw is logged.
    EXPECT_EQ(log.Count("[error] OnStateUpdate of a state behaviour on 'Hero': broken helper"), 2);
    a->Play("Run");
    Frames(1);
    // The pose of Run proves that state changes and sampling still work after the exceptions.
    EXPECT_NEAR(AngleX(BoneOf(hero, kSpine)->localRotation()), 60, 1e-3);
}
