/*
 * Checks the parameters of an Animator: damped floats, defaults, types, warnings for wrong names,
 * and triggers. Most tests need no frames, because setting a parameter can be read back at once
 * and a damped float advances by the time step passed to the call. The trigger test does run
 * frames, since transitions are what use a trigger up. Characters share one small parameter list,
 * with one parameter of each type.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimationTestSupport.h"

using namespace animtest;

namespace {
// The defaults test reaches OnGround as index 2 and pose as index 3, so keep this order.
std::shared_ptr<AnimatorController> WithParams() {
    return Controller({State("Idle")}, {},
                      {Param("Run", "Float"), Param("Jump", "Trigger"), Param("OnGround", "Bool"), Param("pose", "Int")});
}
}  // namespace

class AnimatorParameters : public AnimationTest {};

TEST_F(AnimatorParameters, DampedFloatFollowsTheSameCurveAtAnyFrameRate) {
    // Critically damped with omega = 2 / dampTime: x(t) = 1 - (1 + omega t) e^(-omega t) toward 1 from 0.
    const float damp = 0.3f, omega = 2 / damp;
    // The formula at t = 1 s: omega is about 6.67, so the value is 1 - 7.67 x 0.00127, or about
    // 0.990.
    const float expected = 1 - (1 + omega) * std::exp(-omega);
    for (int fps : {20, 30, 60, 144, 240}) {
        Animator* a = MakeCharacter("Fps" + std::to_string(fps), WithParams())->GetComponent<Animator>();
        float previous = 0;
        for (int i = 0; i < fps; ++i) {
            // As many steps as there are frames in a second, each 1/fps long, add up to 1 s at any
            // rate. A simple per-step blend would end at different values for 20 and 240 fps.
            a->SetFloat("Run", 1, damp, 1.0f / float(fps));
            float now = a->GetFloat("Run");
            ASSERT_GE(now, previous) << fps << " fps: the approach never turns back";
            ASSERT_LE(now, 1.0f) << fps << " fps: and never overshoots";
            previous = now;
        }
        EXPECT_NEAR(a->GetFloat("Run"), expected, 2e-5) << fps << " fps after one second";
    }
}

TEST_F(AnimatorParameters, DampedFloatEdgeCases) {
    Animator* a = MakeCharacter("Hero", WithParams())->GetComponent<Animator>();
    a->SetFloat("Run", 3, 0.1f, 0);  // no time passed: no change
    EXPECT_EQ(a->GetFloat("Run"), 0);
    a->SetFloat("Run", 3, 0, kFrame);  // no damping: set at once
    EXPECT_EQ(a->GetFloat("Run"), 3);
    // One damped step towards 0 leaves the value moving downwards, which sets up the next two
    // lines.
    a->SetFloat("Run", 0, 0.2f, kFrame);
    a->SetFloat("Run", 5);  // the plain form also forgets the damped velocity
    // Value and target are both 5, so any velocity left over from before would push the result
    // away from 5.
    a->SetFloat("Run", 5, 0.2f, kFrame);
    EXPECT_FLOAT_EQ(a->GetFloat("Run"), 5);
}

TEST_F(AnimatorParameters, ValuesKeepTheirTypeAndDefaults) {
    auto c = WithParams();
    // Defaults are changed on the controller before the character exists, so its Animator starts
    // from them.
    c->parameters[2].defaultBool = true;
    c->parameters[3].defaultInt = 7;
    Animator* a = MakeCharacter("Hero", c)->GetComponent<Animator>();
    EXPECT_TRUE(a->GetBool("OnGround"));
    EXPECT_EQ(a->GetInteger("pose"), 7);
    a->SetInteger("pose", 3);
    a->SetBool("OnGround", false);
    EXPECT_EQ(a->GetInteger("pose"), 3);
    EXPECT_FALSE(a->GetBool("OnGround"));
    EXPECT_TRUE(a->HasParameter("Jump"));
    // Parameter names are case-sensitive.
    EXPECT_FALSE(a->HasParameter("jump"));
}

TEST_F(AnimatorParameters, UnknownOrMistypedParametersWarnOncePerName) {
    Animator* a = MakeCharacter("Hero", WithParams())->GetComponent<Animator>();
    LogCapture log;
    // Two mistakes made three times give two lines: one for a name that does not exist, one for a
    // Float written as a Bool.
    for (int i = 0; i < 3; ++i) {
        a->SetFloat("Walk", 1);
        a->SetBool("Run", true);
    }
    // Reading the unknown name gives 0 and adds no line, because Walk has already been warned
    // about.
    EXPECT_EQ(a->GetFloat("Walk"), 0);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[warning] Animator on 'Hero': parameter 'Walk' does not exist",
                                                     "[warning] Animator on 'Hero': parameter 'Run' is a Float, not a Bool"}));
    EXPECT_EQ(a->GetFloat("Run"), 0) << "the mistyped write changed nothing";
}

TEST_F(AnimatorParameters, ATriggerStaysSetUntilATransitionUsesIt) {
    auto c = Controller({State("Idle"), State("Jump", nullptr, false)},
                        {Transition("Idle", "Jump", {{"Jump", "If", 0}}), Transition("Jump", "Idle", {{"OnGround", "If", 0}})},
                        {Param("Jump", "Trigger"), Param("OnGround", "Bool")});
    Animator* a = MakeCharacter("Hero", c)->GetComponent<Animator>();
    a->SetTrigger("Jump");
    // Jump can be left only when OnGround is true, so the state holds over the extra frames.
    Frames(3);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    a->SetBool("OnGround", true);
    // The first frame returns to Idle; the second would jump again if the trigger were still set.
    Frames(2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "the trigger was used up by the first jump";

    // With OnGround false the character could not come straight back from Jump, so a trigger that
    // survived the reset would be seen.
    a->SetBool("OnGround", false);
    a->SetTrigger("Jump");
    a->ResetTrigger("Jump");
    Frames(2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}
