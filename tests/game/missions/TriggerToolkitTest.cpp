/*
 * Tests the small components that designers use to connect triggers, buttons, delays and range
 * checks to event lists. One scene holds them all, and most lists just show a flag object, so a
 * firing is read from that flag's active state. Trigger callbacks are called directly with a
 * collider rather than produced by moving bodies, which keeps each test to the component's own
 * reaction. Delays are tested by letting slightly less and then slightly more than the wait go by.
 */
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/missions/BombTrigger.h"
#include "game/missions/ButtonEventsAssign.h"
#include "game/missions/ButtonInvoker.h"
#include "game/missions/DelayTriggerEvent.h"
#include "game/missions/EventTriggersDelay.h"
#include "game/missions/LookAtTrigger.h"
#include "game/missions/MakeChildEvent.h"
#include "game/missions/TriggerEvents.h"
#include "tests/game/presentation/GameSceneFixture.h"

using namespace engine;
using namespace game;
using game::testing::GameSceneTest;

namespace {

// Each flag object counts its activations through a Button's run-time listener-free event list:
// the lists show a flag; tests hide it again to see a second firing.
const char* kToolkit = R"(
objects:
  - name: Flags
    children:
      - {name: Fired, active: false}
      - {name: Entered, active: false}
      - {name: Exited, active: false}
      - {name: Conditional, active: false}
      - {name: Pressed, active: false}
      - {name: InRange, active: false}
      - {name: OutRange, active: false}
  - name: Delay
    active: false
    components:
      - type: EventTriggersDelay
        EnableDelay: 2
        OnEnableEvent: [Flags/Fired.SetActive(true)]
  - name: Countdown
    components:
      - type: DelayTriggerEvent
        TimerText: Label
        Events: [Flags/Fired.SetActive(true)]
  - name: RealDelay
    components:
      - type: DelayTriggerEvent
        IgnoreTimeScale: true
        Events: [Flags/Fired.SetActive(true)]
  - name: Label
    active: false
    components: [{type: Text}]
  - name: Volume
    components:
      - type: ConditionalTriggerEvents
        OnTriggerEvent: [Flags/Conditional.SetActive(true)]
      - type: TriggerEvents
        OnTriggerEnterEvent: [Flags/Entered.SetActive(true)]
        OnTriggerExitEvent: [Flags/Exited.SetActive(true)]
        OnEnterConditionalEvents: Volume
      - type: ButtonEventsAssign
        Button: ActionButton
        OnButtonClick: [Flags/Pressed.SetActive(true)]
  - name: ActionButton
    active: false
    components: [{type: Button}]
  - name: Invoker
    components:
      - type: ButtonInvoker
        Button: Locked
  - name: Locked
    components:
      - type: Button
        interactable: false
        onClick: [Flags/Pressed.SetActive(true)]
  - name: Hero
    tag: Player
    position: [3, 0, 4]
    components:
      - type: BoxCollider
  - name: Dog
    tag: Untagged
    components:
      - type: BoxCollider
  - name: Platform
    position: [10, 0, 0]
    rotation: [0, 90, 0]
    components:
      - type: MakeChildEvent
  - name: Onlookers
    components:
      - type: LookAtTrigger
        Looker: [Guard]
  - name: Guard
  - name: Bomb
    position: [0, 0, 5]
  - name: Detonator
    components:
      - type: BombTrigger
        Bomb: Bomb
        Range: 5
        BlastButton: BlastButton
        InRangeEvents: [Flags/InRange.SetActive(true)]
        OutRangeEvents: [Flags/OutRange.SetActive(true)]
  - name: BlastButton
    components:
      - type: Image
      - type: Animator
)";

class TriggerToolkitTest : public GameSceneTest {
protected:
    // Physics types are registered before Load because kToolkit contains BoxCollider components.
    void SetUp() override {
        GameSceneTest::SetUp();
        RegisterPhysicsTypes();
        Load(kToolkit);
    }
    // Finds the collider by the root path "Hero", so it must be called while the hero has no
    // parent.
    Collider& Hero() { return *Get<BoxCollider>("Hero"); }
    void Reset(const char* flag) { Obj(flag)->SetActive(false); }
};

}  // namespace

TEST_F(TriggerToolkitTest, EventTriggersDelayDisabledMidWaitFiresOnceTwoSecondsAfterTheNextEnable) {
    Obj("Delay")->SetActive(true);
    // Disabled halfway through the two-second wait; the three seconds that follow would have let a
    // surviving wait fire.
    Seconds(1);
    Obj("Delay")->SetActive(false);
    Seconds(3);
    EXPECT_FALSE(Shown("Flags/Fired")) << "the first wait was cancelled";
    Obj("Delay")->SetActive(true);
    Seconds(1.9f);
    EXPECT_FALSE(Shown("Flags/Fired"));
    // Brings the new wait to 2.05 s, counted from the second enable.
    Seconds(0.15f);
    EXPECT_TRUE(Shown("Flags/Fired"));
}

TEST_F(TriggerToolkitTest, ACountdownLabelShowsThreeTwoOneZeroThenFires) {
    auto* label = Get<ui::Text>("Label");
    Get<DelayTriggerEvent>("Countdown")->TriggerEvent(3);
    std::vector<std::string> shown;
    for (int i = 0; i < 200 && !Shown("Flags/Fired"); ++i) {
        // Sampled before the frame runs, so the "3" set by TriggerEvent itself is caught. Equal
        // texts in a row are recorded once, and nothing is recorded while the label is hidden.
        if (Shown("Label") && (shown.empty() || shown.back() != label->text)) shown.push_back(label->text);
        engine.Frame(0.05f);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_TRUE(Shown("Flags/Fired"));
    EXPECT_FALSE(Shown("Label"));
}

TEST_F(TriggerToolkitTest, ACountdownOfZeroFiresInTheSameCall) {
    // No frame runs afterwards: a zero count takes no wait and never brings up the label.
    Get<DelayTriggerEvent>("Countdown")->TriggerEvent(0);
    EXPECT_TRUE(Shown("Flags/Fired"));
    EXPECT_FALSE(Shown("Label"));
}

TEST_F(TriggerToolkitTest, APlainRealTimeDelayFiresWhileTheGameIsFrozen) {
    // With the scale at 0 only real time moves on, and RealDelay counts that because it sets
    // IgnoreTimeScale.
    Time::setTimeScale(0);
    Get<DelayTriggerEvent>("RealDelay")->TriggerEvent(3);
    Seconds(2.9f, 0.1f);
    EXPECT_FALSE(Shown("Flags/Fired"));
    Seconds(0.2f, 0.1f);
    EXPECT_TRUE(Shown("Flags/Fired"));
}

TEST_F(TriggerToolkitTest, ThePlayerEnteringAndLeavingFiresEachListOnceAndHidesTheActionButton) {
    auto* volume = Get<TriggerEvents>("Volume");
    // Assigning the events also shows the button, which starts hidden in the scene.
    Get<ButtonEventsAssign>("Volume")->AssignEvents();
    EXPECT_TRUE(Shown("ActionButton"));
    volume->OnTriggerEnter(Hero());
    EXPECT_TRUE(Shown("Flags/Entered"));
    // Reached through OnEnterConditionalEvents, which points at the ConditionalTriggerEvents on
    // the same object.
    EXPECT_TRUE(Shown("Flags/Conditional"));
    volume->OnTriggerExit(Hero());
    EXPECT_TRUE(Shown("Flags/Exited"));
    EXPECT_FALSE(Shown("ActionButton"));
}

TEST_F(TriggerToolkitTest, UnlistedTagsDoNothingAndATagListedTwiceFiresTwice) {
    auto* volume = Get<TriggerEvents>("Volume");
    volume->OnTriggerEnter(*Get<BoxCollider>("Dog"));
    EXPECT_FALSE(Shown("Flags/Entered"));

    // Every matching entry fires the list, so two equal tags give two calls for a single entry
    // into the volume.
    volume->TriggerTags = {"Player", "Player"};
    int fired = 0;
    volume->OnTriggerEnterEvent.AddListener([&] { ++fired; });
    volume->OnTriggerEnter(Hero());
    EXPECT_EQ(fired, 2);
}

TEST_F(TriggerToolkitTest, TheActionButtonRunsItsEventsOnceThenVanishes) {
    auto* binder = Get<ButtonEventsAssign>("Volume");
    binder->AssignEvents();
    auto* button = Get<ui::Button>("ActionButton");
    button->onClick.Invoke();
    EXPECT_TRUE(Shown("Flags/Pressed"));
    EXPECT_FALSE(Shown("ActionButton"));
    Reset("Flags/Pressed");
    // Invoking the event directly works on the hidden button too, so only the removal of the
    // listener can keep the flag off.
    button->onClick.Invoke();
    EXPECT_FALSE(Shown("Flags/Pressed")) << "the listener went with the first press";
}

TEST_F(TriggerToolkitTest, ButtonInvokerPressesEvenANonInteractableButton) {
    // Locked has interactable set to false, yet its onClick list still runs because the invoker
    // does not depend on that setting.
    Get<ButtonInvoker>("Invoker")->OnClickInvokeButtton();
    EXPECT_TRUE(Shown("Flags/Pressed"));
}

TEST_F(TriggerToolkitTest, MakeChildCarriesTheHeroAndKeepsItsWorldPoseAtBothEnds) {
    auto* platform = Get<MakeChildEvent>("Platform");
    Collider& heroCollider = Hero();  // looked up while the hero is still a root
    Transform* hero = heroCollider.transform();
    Vec3 before = hero->position();
    // The platform stands at x = 10 and is turned by 90 degrees, so a hero that kept its local
    // numbers on being attached would jump. Its world position must stay at (3, 0, 4).
    platform->OnTriggerEnter(heroCollider);
    EXPECT_EQ(hero->parent(), Obj("Platform")->transform());
    EXPECT_NEAR(glm::distance(hero->position(), before), 0.0f, 1e-4f);
    // Moving the platform by 2 along x carries the hero to (5, 0, 4), and it must stay there after
    // leaving instead of returning to where it got on.
    Obj("Platform")->transform()->setPosition(Vec3(12, 0, 0));
    EXPECT_NEAR(glm::distance(hero->position(), before + Vec3(2, 0, 0)), 0.0f, 1e-4f) << "moves with the platform";
    Vec3 carried = hero->position();
    platform->OnTriggerExit(heroCollider);
    EXPECT_EQ(hero->parent(), nullptr);
    EXPECT_NEAR(glm::distance(hero->position(), carried), 0.0f, 1e-4f);
}

TEST_F(TriggerToolkitTest, OnlookersTurnOnlyWhenTheEnterListIsSet) {
    auto* look = Get<LookAtTrigger>("Onlookers");
    Transform* guard = Obj("Guard")->transform();
    Frames(1);
    look->OnTriggerEnter(Hero());
    // The quaternion is given with w first, so this is no rotation at all.
    EXPECT_NEAR(math::Angle(guard->rotation(), Quat(1, 0, 0, 0)), 0.0f, 1e-3f) << "empty enter list: nobody turns";

    // A listener that does nothing is enough to make the enter list count as set.
    look->OnTriggerEnterEvent.AddListener([] {});
    look->OnTriggerEnter(Hero());  // hero at (3, 0, 4): yaw atan2(3, 4)
    // The guard stands at the origin, so the expected yaw is atan2(3, 4), about 36.87 degrees.
    EXPECT_NEAR(math::ToEuler(guard->rotation()).y, std::atan2(3.0f, 4.0f) * math::kRad2Deg, 0.05f);
}

TEST_F(TriggerToolkitTest, TheBombIsOutOfRangeAtExactlyItsRange) {
    auto* bomb = Get<BombTrigger>("Detonator");
    // Two separate sprites, so the checks can tell which of them the button was given.
    auto can = ui::Sprite::PlainWhite("can");
    auto cannot = ui::Sprite::PlainWhite("cannot");
    bomb->CanBlastImage = can;
    bomb->CannotBlastImage = cannot;
    Frames(1);  // distance exactly 5
    // The distance of 5 runs from the Detonator at the origin to the bomb at z = 5; the hero is
    // nearer, at about 3.16. Being equal to Range counts as out of range, which also stops the
    // button's animator.
    bomb->Blast();
    EXPECT_TRUE(Shown("Flags/OutRange"));
    EXPECT_FALSE(Shown("Flags/InRange"));
    EXPECT_EQ(Get<ui::Image>("BlastButton")->sprite, cannot);
    EXPECT_FALSE(Get<Animator>("BlastButton")->enabled());

    // At 4.99 the bomb is just inside, so the same call now fires the other list and the button's
    // sprite and animator switch over.
    Obj("Bomb")->transform()->setPosition(Vec3(0, 0, 4.99f));
    Frames(1);
    bomb->Blast();
    EXPECT_TRUE(Shown("Flags/InRange"));
    EXPECT_EQ(Get<ui::Image>("BlastButton")->sprite, can);
    EXPECT_TRUE(Get<Animator>("BlastButton")->enabled());
}
