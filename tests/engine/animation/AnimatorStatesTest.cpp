/*
 * Checks the state machine of the Animator: starting, fading and switching between states,
 * transitions driven by parameters or exit times, and several layers blended together. Test poses
 * hold a bone at a fixed angle, so the measured angle reveals both the state shown and how far a
 * blend has come. Requests such as Play and CrossFade take effect in the next frame, so tests run
 * at least one before looking. Expected times are worked out from frames of 1/60 s and the lengths
 * of the clips.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"

using namespace animtest;

namespace {
// Idle holds the spine at 0 degrees, Run at 60, Jump at -60; Idle and Run last 1 s, Jump 0.5 s.
std::shared_ptr<AnimatorController> Locomotion() {
    // Idle comes first and is therefore the default state. Run and Jump bend the spine in opposite
    // directions, so a blend between them cannot be mistaken for either.
    return Controller({State("Idle", Pose(kSpine, 0)), State("Run", Pose(kSpine, 60)),
                       State("Jump", Pose(kSpine, -60, 0.5f), false)});
}
}  // namespace

class AnimatorStates : public AnimationTest {
protected:
    // One frame is run before each test starts, so Idle is already playing and 1/60 s old.
    void SetUp() override {
        hero = MakeCharacter("Hero", Locomotion());
        animator = hero->GetComponent<Animator>();
        spine = BoneOf(hero, kSpine);
        Frames(1);
    }
    float SpineAngle() const { return AngleX(spine->localRotation()); }
    std::string Current() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    std::string Next() const { return animator->GetNextAnimatorStateInfo(0).name; }

    // Plain pointers to objects created in the fixture's engine; nothing here deletes them.
    GameObject* hero = nullptr;
    Animator* animator = nullptr;
    Transform* spine = nullptr;
};

TEST_F(AnimatorStates, StartsInTheDefaultStateAndPosesTheBones) {
    EXPECT_EQ(Current(), "Idle");
    // The single frame from SetUp, as a share of Idle's 1 s.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, kFrame, 1e-5);
    EXPECT_NEAR(SpineAngle(), 0, 1e-3);
}

TEST_F(AnimatorStates, CrossFadeKeepsTheSourceCurrentUntilTheFadeEnds) {
    animator->CrossFade("Run", 0.25f);  // a quarter of Idle's 1 s
    EXPECT_EQ(Current(), "Idle") << "requests take effect at the next evaluation";
    EXPECT_FALSE(animator->IsInTransition(0));
    Frames(1);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "Idle");
    EXPECT_EQ(Next(), "Run");
    // A fade of 0.25 s is 15 frames, and the frame that picks up the request counts as the first.
    // After 9 of them the spine is at 60 x 9/15 = 36 degrees.
    Frames(8);  // 9 of 15 frames
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_NEAR(SpineAngle(), 60 * 9.0f / 15, 0.5f) << "the pose blends by the fade's progress";
    // The 16th frame is one more than the fade needs, so rounding in the summed frame times cannot
    // leave it unfinished.
    Frames(7);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "Run");
    EXPECT_FALSE(animator->GetNextAnimatorStateInfo(0).valid);
    EXPECT_NEAR(SpineAngle(), 60, 1e-3);
}

TEST_F(AnimatorStates, CrossFadeInFixedTimeCountsSeconds) {
    // Half a second is 30 frames, so the first check is halfway, at -30 degrees. As a share of a
    // clip's length the same number could mean another time.
    animator->CrossFadeInFixedTime("Jump", 0.5f);
    Frames(15);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_NEAR(SpineAngle(), -30, 0.5f);
    Frames(16);
    EXPECT_EQ(Current(), "Jump");
}

TEST_F(AnimatorStates, CrossFadeToTheStateAlreadyFadingInGoesOnUndisturbed) {
    animator->CrossFadeInFixedTime("Run", 0.2f);
    Frames(6);
    float before = animator->GetNextAnimatorStateInfo(0).normalizedTime;
    // If a repeated request restarted the fade, the last one would be just 4 frames old at the
    // end, far short of the 12 that 0.2 s needs, and Run could not be current.
    for (int i = 0; i < 4; ++i) {  // asked again every frame, as game code does
        animator->CrossFadeInFixedTime("Run", 0.2f);
        Frames(1);
    }
    EXPECT_GT(animator->GetNextAnimatorStateInfo(0).normalizedTime, before);
    Frames(3);  // 13 frames > 0.2 s since the first request
    EXPECT_EQ(Current(), "Run");
}

TEST_F(AnimatorStates, AnInterruptedFadeStartsFromTheShownPoseWithoutAJump) {
    animator->CrossFadeInFixedTime("Run", 0.3f);
    Frames(9);  // halfway: about 30 degrees
    float shown = SpineAngle();
    animator->CrossFadeInFixedTime("Jump", 0.3f);
    // One of 18 frames moves the spine from about 30 degrees towards -60, by 90/18 = 5 degrees,
    // which is within the tolerance of 8. Fading from the full Run pose instead would show more
    // than 50 degrees.
    Frames(1);
    EXPECT_EQ(Current(), "Run") << "the interrupted fade's destination becomes current";
    EXPECT_EQ(Next(), "Jump");
    EXPECT_NEAR(SpineAngle(), shown, 8.0f);
    Frames(20);
    EXPECT_EQ(Current(), "Jump");
    EXPECT_NEAR(SpineAngle(), -60, 1e-3);
}

TEST_F(AnimatorStates, CrossFadeToAMissingStateWarnsAndChangesNothing) {
    LogCapture log;
    animator->CrossFade("Runn", 0.1f);
    animator->Play("Sprint");
    // Run exists, but the third argument asks for layer 3 and the controller has just one layer.
    animator->CrossFadeInFixedTime("Run", 0.1f, 3);
    Frames(5);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "[warning] Animator on 'Hero': state 'Runn' could not be found; cross-fade ignored",
                               "[warning] Animator on 'Hero': state 'Sprint' could not be found; play ignored",
                               "[warning] Animator on 'Hero': layer 3 does not exist; cross-fade of 'Run' ignored"}));
    EXPECT_EQ(Current(), "Idle");
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorStates, PlaySwitchesAtOnceAndKeepsARunningStateUnlessATimeIsGiven) {
    animator->Play("Jump");
    Frames(1);
    EXPECT_EQ(Current(), "Jump");
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_NEAR(SpineAngle(), -60, 1e-3);
    Frames(5);
    float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    animator->Play("Jump");  // already playing: goes on
    Frames(1);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
    // Arguments are state, layer and normalised start time. The following frame then adds 1/60 s
    // of a 0.5 s clip, so the time read is 0.5 + 0.0333.
    animator->Play("Jump", 0, 0.5f);  // an explicit time restarts there
    Frames(1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f + kFrame / 0.5f, 1e-4);
}

TEST_F(AnimatorStates, NormalisedTimeCountsLoopsAndKeepsGrowingPastTheEnd) {
    animator->speed = 2;
    Frames(60);  // one frame at normal speed, then 60 at double: past two cycles of Idle
    // The frame from SetUp counts 1 and the 60 at double speed count 120, so 121 sixtieths of a 1
    // s clip. The whole part is the number of finished cycles.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 121.0f / 60, 1e-3);
    animator->speed = 1;
    animator->Play("Jump");
    Frames(60);
    AnimatorStateInfo jump = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(jump.normalizedTime, 2.0f, 1e-3);  // 1 s of a 0.5 s clip that does not loop
    EXPECT_FALSE(jump.loop);
    EXPECT_NEAR(SpineAngle(), -60, 1e-3) << "a clip that does not loop holds its last pose";
}

class AnimatorTransitions : public AnimationTest {};

TEST_F(AnimatorTransitions, ConditionsCompareParametersByMode) {
    // One condition to try: the parameter's type, the comparison, its threshold, a setter run
    // before the first frame, and whether the transition must fire.
    struct Case {
        const char* type;
        const char* mode;
        float threshold;
        std::function<void(Animator&)> set;
        bool fires;
    };
    // Equal values do not satisfy Greater, for Float and Int alike. The rows with an empty setter
    // rely on the defaults, a Bool that is false and a Trigger that is not set.
    const Case cases[] = {
        {"Float", "Greater", 0.5f, [](Animator& a) { a.SetFloat("P", 0.6f); }, true},
        {"Float", "Greater", 0.5f, [](Animator& a) { a.SetFloat("P", 0.5f); }, false},
        {"Float", "Less", 0.5f, [](Animator& a) { a.SetFloat("P", 0.4f); }, true},
        {"Int", "Equals", 3, [](Animator& a) { a.SetInteger("P", 3); }, true},
        {"Int", "Equals", 3, [](Animator& a) { a.SetInteger("P", 4); }, false},
        {"Int", "NotEqual", 3, [](Animator& a) { a.SetInteger("P", 4); }, true},
        {"Int", "Greater", 3, [](Animator& a) { a.SetInteger("P", 3); }, false},
        {"Bool", "If", 0, [](Animator& a) { a.SetBool("P", true); }, true},
        {"Bool", "IfNot", 0, [](Animator& a) { a.SetBool("P", true); }, false},
        {"Bool", "IfNot", 0, [](Animator&) {}, true},
        {"Trigger", "If", 0, [](Animator& a) { a.SetTrigger("P"); }, true},
        {"Trigger", "If", 0, [](Animator&) {}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The transition has no duration, so if it fires, B is already the current state after a
        // single frame.
        auto ctrl = Controller({State("A"), State("B")}, {Transition("A", "B", {{"P", c.mode, c.threshold}})}, {Param("P", c.type)});
        // The counter gives each character its own name, because those from earlier cases stay in
        // the same engine.
        Animator* a = MakeCharacter("Case" + std::to_string(n++), ctrl)->GetComponent<Animator>();
        c.set(*a);
        Frames(1);
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("B"), c.fires) << c.type << " " << c.mode << " " << c.threshold;
    }
}

TEST_F(AnimatorTransitions, AnyStateTransitionsComeFirstAndSkipTheirOwnTarget) {
    // Both conditions hold in the first frame and the Idle transition is listed first, so reaching
    // Hit shows that list order does not decide between the two kinds.
    auto c = Controller({State("Idle"), State("Run"), State("Hit")},
                        {Transition("Idle", "Run", {{"Speed", "Greater", 0.1f}}),
                         Transition(AnimatorController::kAnyState, "Hit", {{"Hurt", "If", 0}})},
                        {Param("Speed", "Float"), Param("Hurt", "Bool")});
    Animator* a = MakeCharacter("Hero", c)->GetComponent<Animator>();
    a->SetFloat("Speed", 1);
    a->SetBool("Hurt", true);
    engine.Frame(kFrame);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Hit");
    engine.Frame(kFrame);
    // Taken while already in Hit with Hurt still true. Entering Hit again per frame would keep the
    // time from growing.
    float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    engine.Frame(kFrame);
    EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t) << "not restarted every frame while Hurt holds";
}

TEST_F(AnimatorTransitions, ExitTimeBelowOneWaitsForThatPointOfTheNextCycle) {
    // Needs both the flag and the exit point, halfway through Idle's 1 s cycle.
    AnimatorTransition wave = Transition("Idle", "Wave", {{"Wave", "If", 0}});
    wave.hasExitTime = true;
    wave.exitTime = 0.5f;
    // Having no conditions is valid here because of the exit time; it leaves Wave once the clip
    // has played through.
    AnimatorTransition back = Transition("Wave", "Idle", {});
    back.hasExitTime = true;
    back.exitTime = 1;
    auto c = Controller({State("Idle", Pose(kSpine, 0)), State("Wave", Pose(kSpine, 20, 0.5f), false)}, {wave, back},
                        {Param("Wave", "Bool")});
    Animator* a = MakeCharacter("Hero", c)->GetComponent<Animator>();
    // The flag is set at 0.7 s, after the half has gone by. Merely comparing the time with 0.5
    // would fire at once, but the transition waits until 1.5 s.
    Frames(42);  // 0.7 s: past this cycle's half
    a->SetBool("Wave", true);
    Frames(15);  // 0.95 s
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
    Frames(36);  // 1.55 s
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Wave");
    a->SetBool("Wave", false);
    // Wave began at about 1.5 s and ends at about 2.0 s; this runs to frame 126, or 2.1 s.
    Frames(33);  // Wave's 0.5 s have run out
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

TEST_F(AnimatorTransitions, NormalisedDurationIsAShareOfTheSourceAndOffsetStartsTheDestinationLater) {
    AnimatorTransition t = Transition("Idle", "Run", {{"Go", "If", 0}}, 0.5f);
    // The duration of 0.5 now means half of the source clip, 1 s or 60 frames.
    t.fixedDuration = false;  // half of Idle's 2 s
    t.offset = 0.25f;
    auto c = Controller({State("Idle", Pose(kSpine, 0, 2)), State("Run", Pose(kSpine, 60, 1))}, {t}, {Param("Go", "Bool")});
    Animator* a = MakeCharacter("Hero", c)->GetComponent<Animator>();
    a->SetBool("Go", true);
    // The destination starts at its offset and does not advance in the frame that begins the
    // transition; one frame more would read 0.267.
    Frames(1);
    EXPECT_NEAR(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4);
    // 56 frames in all are still inside the 60-frame fade, and the 7 after them bring it to 63,
    // past the end.
    Frames(55);
    EXPECT_TRUE(a->IsInTransition(0));
    Frames(7);
    EXPECT_FALSE(a->IsInTransition(0));
}

class AnimatorLayers : public AnimationTest {};

TEST_F(AnimatorLayers, AnUpperLayerOverridesOnlyTheBonesOfItsMaskByItsWeight) {
    auto c = Controller({State("Idle", Clip({{kSpine, {{0, RotX(10)}}}, {kLeftUpperArm, {{0, RotX(0)}}}}, 1))});
    AnimatorLayer arms;
    arms.name = "Arms";
    arms.weight = 0.5f;
    // The mask names the shoulder, but the upper arm below it is affected as well, so an entry
    // covers the bones beneath it.
    arms.mask = {"Hips/Spine/Chest/UpperChest/LeftShoulder"};
    // The clip also bends the spine to 80 degrees, which must not show because the spine is
    // outside the mask.
    arms.states = {State("Wave", Clip({{kSpine, {{0, RotX(80)}}}, {kLeftUpperArm, {{0, RotX(90)}}}}, 1))};
    c->layers.push_back(arms);
    GameObject* hero = MakeCharacter("Hero", c);
    Animator* a = hero->GetComponent<Animator>();
    Frames(1);
    // Half the weight between the base layer's 0 and this layer's 90 degrees.
    EXPECT_NEAR(AngleX(BoneOf(hero, kLeftUpperArm)->localRotation()), 45, 0.1f);
    EXPECT_NEAR(AngleX(BoneOf(hero, kSpine)->localRotation()), 10, 0.1f) << "the spine is outside the mask";
    EXPECT_EQ(a->GetLayerIndex("Arms"), 1);
    a->SetLayerWeight(1, 1);
    Frames(1);
    EXPECT_NEAR(AngleX(BoneOf(hero, kLeftUpperArm)->localRotation()), 90, 0.1f);
    // At weight 0 the base layer's own angle comes back, with nothing left of the upper layer.
    a->SetLayerWeight(1, 0);
    Frames(1);
    EXPECT_NEAR(AngleX(BoneOf(hero, kLeftUpperArm)->localRotation()), 0, 0.1f);
}

TEST_F(AnimatorLayers, AnAdditiveLayerAddsItsChangeFromItsFirstKey) {
    auto c = Controller({State("Idle", Pose(kSpine, 30))});
    AnimatorLayer breathe;
    breathe.name = "Breathe";
    breathe.blending = "Additive";
    // What is added is the difference from the first key, so the 5 degrees the clip starts with do
    // not count: 30 + (25 - 5) = 50.
    breathe.states = {State("Breathe", Clip({{kSpine, {{0, RotX(5)}, {1, RotX(25)}}}}, 1), false)};
    c->layers.push_back(breathe);
    GameObject* hero = MakeCharacter("Hero", c);
    // 1.5 s is past the end of the 1 s clip, which holds its last key as it does not loop. A
    // looping one would be back at its middle and give 40.
    Frames(90);
    EXPECT_NEAR(AngleX(BoneOf(hero, kSpine)->localRotation()), 50, 0.1f);
}

TEST_F(AnimatorLayers, BonesTheCurrentStateDoesNotAnimateReturnToTheRestPose) {
    // Only Nod has a curve for the head. Idle says nothing about it, which is the case under test.
    auto c = Controller({State("Idle", Pose(kSpine, 0)), State("Nod", Clip({{kSpine, {{0, RotX(0)}}}, {kHead, {{0, RotX(30)}}}}, 1))});
    GameObject* hero = MakeCharacter("Hero", c);
    Animator* a = hero->GetComponent<Animator>();
    a->Play("Nod");
    Frames(1);
    EXPECT_NEAR(AngleX(BoneOf(hero, kHead)->localRotation()), 30, 0.1f);
    a->CrossFadeInFixedTime("Idle", 0.1f);
    // The fade takes 6 frames, so it is over. The head is back at the rotation it was built with
    // instead of keeping Nod's 30 degrees.
    Frames(10);
    EXPECT_NEAR(AngleX(BoneOf(hero, kHead)->localRotation()), 0, 0.1f);
}
