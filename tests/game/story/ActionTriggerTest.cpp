// Scripted actions: the humanoid plays the named state, is snapped or glided onto the trigger's
// spot while the trigger rides the game manager's frame list, and forwards its animation events.
#include "game/story/ActionTrigger.h"

#include <functional>

#include "game/story/AnimationEventTriggers.h"
#include "game/story/HumanoidBehavior.h"
#include "tests/game/story/StoryFixture.h"

namespace storytest {
namespace {

// Started, Stopped, First and Second are bare markers that begin active. Each event list switches
// one of them off, so an inactive marker proves that its event ran. The third callback record
// differs from the first two only in case ("step"), and it shares Second with the duplicate Step
// record, so Second catches both a repeated match and a loose one. Speaker is not in this list; it
// has to come from the scene this text is added to.
const char* kActors = R"(  - name: Spot
    position: [6, 0, -2]
    rotation: [0, 90, 0]
  - name: Act
    components:
      - type: ActionTrigger
        Behavior: Speaker:HumanoidBehavior
        ActionToPerform: Scared
        TeleportPosition: Spot
        AnimationEvents: Act:AnimationEventTriggers
        OnActionStart: [Started.SetActive(false)]
        OnActionStop: [Stopped.SetActive(false)]
      - type: AnimationEventTriggers
        AnimationCallBacks:
          - {EventCallBack: Step, OnEventCallBack: [First.SetActive(false)]}
          - {EventCallBack: Step, OnEventCallBack: [Second.SetActive(false)]}
          - {EventCallBack: step, OnEventCallBack: [Second.SetActive(false)]}
  - name: Started
  - name: Stopped
  - name: First
  - name: Second
)";

class ActionTriggerTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        LoadStory(kActors);
        act = engine.Find("Act")->GetComponent<ActionTrigger>();
        human = engine.Find("Speaker")->GetComponent<HumanoidBehavior>();
        spot = engine.Find("Spot")->transform();
        // The pointers are taken once, while the markers are still active, so the later checks
        // need no lookup by name of an object that an event has hidden.
        for (const char* n : {"Started", "Stopped", "First", "Second"}) marks[n] = engine.Find(n);
    }
    // Other objects may be on this list too, so the tests compare it with a count taken before the
    // action and expect no absolute number.
    size_t FrameList() const { return GameManager::Instance()->m_TickUpdate.size(); }
    float FromSpot() const { return glm::distance(human->transform()->position(), spot->position()); }

    ActionTrigger* act = nullptr;
    HumanoidBehavior* human = nullptr;
    Transform* spot = nullptr;
    std::map<std::string, GameObject*> marks;
};

TEST_F(ActionTriggerTest, AnActionPlaysItsStateSetsActionAndStoppingGoesToNone) {
    Animator* a = human->GetComponent<Animator>();
    // With no argument the trigger falls back on ActionToPerform, which the scene sets to Scared.
    act->SetAction();
    EXPECT_EQ(human->ActionPerforming, "Scared");
    EXPECT_EQ(human->CurrentTrigger.get(), act);
    EXPECT_TRUE(a->GetBool("Action"));
    EXPECT_FALSE(marks["Started"]->activeSelf());
    // Twelve frames are 0.2 s at 60 frames a second, twice the fade, so the state read next is the
    // new one and not the one being left.
    Frames(12);  // the 0.1 s cross-fade
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Scared"));
    act->SetAction("Talk");  // a named state overrides ActionToPerform
    Frames(12);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Talk"));
    act->StopAction();
    EXPECT_FALSE(a->GetBool("Action"));
    EXPECT_FALSE(marks["Stopped"]->activeSelf());
    Frames(30);  // "None" hands back to the default state
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(ActionTriggerTest, AnimationEventsRunTheFirstRecordOfTheirExactName) {
    human->ActionEvents("Step");  // nothing handed over yet: one warning, nothing runs
    EXPECT_TRUE(marks["First"]->activeSelf());
    // SetAction is what hands the trigger's AnimationEvents to the humanoid; the same Step event
    // that did nothing above now finds its record.
    act->SetAction();
    human->ActionEvents("Step");
    EXPECT_FALSE(marks["First"]->activeSelf());
    EXPECT_TRUE(marks["Second"]->activeSelf()) << "only the first record named Step";
    // No record has this name. Second still being active shows that an unknown event does not fall
    // through to some other record.
    human->ActionEvents("Jump");
    EXPECT_TRUE(marks["Second"]->activeSelf());
}

// The shipped bystander's relief sends "Safe" from its clip, through the humanoid, to the events
// the action handed over.
TEST_F(ActionTriggerTest, TheBystandersReliefClipSendsItsSafeEventToTheActionsEventList) {
    auto* events = act->GetComponent<AnimationEventTriggers>();
    // The record is renamed before SetAction, and its event stays as loaded, so the clip's Safe
    // event now switches First off.
    events->AnimationCallBacks[0].EventCallBack = "Safe";
    act->SetAction("Relieved");
    // The two checks bracket the event: it must come later than 0.5 s and no later than 1.0 s
    // after the action starts.
    Seconds(0.5f);
    EXPECT_TRUE(marks["First"]->activeSelf()) << "not before the sigh's deepest point";
    Seconds(0.5f);
    EXPECT_FALSE(marks["First"]->activeSelf());
}

// The shipped controllers' state behaviours: "Action" stays up only while the action's state plays.
TEST_F(ActionTriggerTest, TheReliefAndTheHerosFrightPutActionDownWhenTheyEnd) {
    // The two cases start through different triggers: the bystander's through act, the hero's
    // through the ActionTrigger on the hero itself. That is why the start is a callable and not
    // just a state name.
    struct Case {
        const char* what;
        Animator* animator;
        std::function<void()> start;
    } cases[] = {
        {"the bystander's relief", human->GetComponent<Animator>(), [&] { act->SetAction("Relieved"); }},
        {"the hero's fright", anim, [&] { hero->GetComponent<ActionTrigger>()->SetAction("Scared"); }},
    };
    for (const Case& c : cases) {
        c.start();
        Seconds(0.5f);
        EXPECT_TRUE(c.animator->GetBool("Action")) << c.what << ": playing";
        // This makes 3 s since the start. StopAction is not called anywhere here, so only the end
        // of the state can have put Action down.
        Seconds(2.5f);
        EXPECT_FALSE(c.animator->GetBool("Action")) << c.what << ": over";
        const auto& state = c.animator->GetCurrentAnimatorStateInfo(0);  // a bystander's idle goes on to its pose's stance
        EXPECT_TRUE(state.IsName("Idle") || state.IsName("IdleBreathe") || state.IsName("IdleLookAbout")) << c.what;
    }
}

TEST_F(ActionTriggerTest, ASnapHoldsTheHumanoidOnTheSpotForHalfASecondThenLeavesTheFrameList) {
    const size_t before = FrameList();
    act->SetAction();
    EXPECT_EQ(FrameList(), before + 1);
    act->SetAction();  // a restart while placing resets the timer, not the registration
    EXPECT_EQ(FrameList(), before + 1);
    // 25 frames are about 0.42 s, inside the half-second hold. The point (0, 0, 9) is about 12.5
    // units from Spot, so a distance near zero after the frame means the trigger wrote the
    // position again in that very frame.
    for (int i = 0; i < 25; ++i) {
        human->transform()->setPosition(Vec3(0, 0, 9));  // root motion, say, pulls it away
        Frames(1);
        ASSERT_LT(FromSpot(), 1e-4f) << "frame " << i;
    }
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(human->transform()->rotation(), spot->rotation())), 0.9999f);
    Frames(10);  // 0.58 s
    EXPECT_TRUE(act->PositionSet);
    EXPECT_EQ(FrameList(), before);
    human->transform()->setPosition(Vec3(0, 0, 9));
    Frames(2);
    EXPECT_GT(FromSpot(), 5.0f) << "placed, then free";
}

TEST_F(ActionTriggerTest, AGlideClosesInAtLerpSpeedForTwoSeconds) {
    act->Lerp = true;
    const size_t before = FrameList();
    const float start = FromSpot();
    act->SetAction();
    Frames(1);
    // The expected value takes a lerp speed of 2 per second: one frame of 1/60 s covers 1/30 of
    // the distance, so 6 units would become 5.8.
    EXPECT_NEAR(FromSpot(), start * (1 - kFrame * 2), 1e-3f);
    Seconds(1.5f);
    // If every frame covers 1/30 of what is left, 91 frames leave (29/30)^91, about 4.6 percent of
    // the start distance, so the glide slows down and has not yet arrived.
    EXPECT_GT(FromSpot(), 0.05f) << "still gliding";
    EXPECT_EQ(FrameList(), before + 1);
    // This brings the total to just over 2.1 s, past the two seconds after which the trigger must
    // have left the list.
    Seconds(0.6f);
    EXPECT_EQ(FrameList(), before);
    EXPECT_TRUE(act->PositionSet);
}

TEST_F(ActionTriggerTest, ADestroyedOrHiddenTriggerLeavesTheFrameListAtOnce) {
    const size_t before = FrameList();
    act->SetAction();
    // The count is read without running a frame, so hiding must take the trigger off the list
    // inside this call.
    act->gameObject()->SetActive(false);
    EXPECT_EQ(FrameList(), before);
    act->gameObject()->SetActive(true);
    // The first placement was cut short, so a fresh SetAction must register the trigger again, and
    // just once.
    act->SetAction();
    EXPECT_EQ(FrameList(), before + 1);
    engine.Destroy(act->gameObject());
    Frames(1);
    EXPECT_EQ(FrameList(), before);
    // 40 frames are about 0.67 s, longer than the half-second hold, so an entry left behind would
    // be run during this time.
    Frames(40);  // nothing dangles
}

TEST_F(ActionTriggerTest, ATriggerWithNoHumanoidIsOneErrorAndItsEventsDoNotRun) {
    act->Behavior.Reset();
    LogCapture log;
    act->SetAction();
    // The whole list is compared, so a second error would fail the test as surely as a missing
    // one.
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"ActionTrigger on 'Act' has no HumanoidBehavior to perform 'Scared'"});
    EXPECT_TRUE(marks["Started"]->activeSelf());
}

}  // namespace
}  // namespace storytest
