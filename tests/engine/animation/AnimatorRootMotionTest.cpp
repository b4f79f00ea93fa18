/*
 * Checks movement that comes from animation states: it moves the object, is handed to a component,
 * or is merely reported. The states carry a constant velocity and no clips, so the expected
 * distance is speed times frames divided by 60. The Animator publishes its velocity and the
 * movement of the last frame whether or not it applies them, and the tests compare both with the
 * object's position.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "engine/core/Reflection.h"

using namespace animtest;

namespace {

// Takes the root motion itself, as a physics-driven character does.
struct MotionTaker : Component {
    Ref<Animator> animator;
    Vec3 total{0.0f};
    int calls = 0;
    // The Animator must already be on the object at this point; MakeCharacter adds it before the
    // test adds this component.
    void Awake() override { animator = GetComponent<Animator>(); }
    // Answering true is what makes the Animator leave the object in place and call the hook
    // instead.
    bool HandlesAnimatorMove() const override { return true; }
    void OnAnimatorMove() override {
        total += animator->deltaPosition();
        ++calls;
    }
};

// The speed is in metres per second along the character's own forward axis. Forward has no effect
// until a test names it as the state's root motion parameter.
std::shared_ptr<AnimatorController> Walking(float speed = 2) {
    AnimatorState walk = State("Walk");
    walk.rootMotion = {0, 0, speed};
    AnimatorState stand = State("Stand");
    return Controller({walk, stand}, {}, {Param("Forward", "Float")});
}

}  // namespace

class AnimatorRootMotion : public AnimationTest {
protected:
    void SetUp() override { TypeRegistry::Get().Component<MotionTaker>("MotionTaker"); }
};

TEST_F(AnimatorRootMotion, MovesTheObjectAlongItsOwnFacing) {
    GameObject* hero = MakeCharacter("Hero", Walking());
    hero->transform()->setRotation(math::Euler({0, 90, 0}));  // facing +X
    Animator* a = hero->GetComponent<Animator>();
    a->applyRootMotion = true;
    // One second at 2 m/s, so the object should be 2 m along world X, the way it was turned.
    Frames(60);
    EXPECT_NEAR(hero->transform()->position().x, 2.0f, 1e-3);
    EXPECT_NEAR(hero->transform()->position().z, 0.0f, 1e-3);
    EXPECT_NEAR(a->velocity().x, 2.0f, 1e-4);
    EXPECT_NEAR(a->deltaPosition().x, 2.0f / 60, 1e-5);

    a->applyRootMotion = false;
    Frames(30);
    EXPECT_NEAR(hero->transform()->position().x, 2.0f, 1e-3) << "switched off: the motion is only reported";
    EXPECT_NEAR(a->deltaPosition().x, 2.0f / 60, 1e-5);
}

TEST_F(AnimatorRootMotion, IsHandedToOnAnimatorMoveInsteadOfMovingTheObject) {
    GameObject* hero = MakeCharacter("Hero", Walking());
    hero->GetComponent<Animator>()->applyRootMotion = true;
    auto* taker = hero->AddComponent<MotionTaker>();
    // Thirty frames of 2/60 m add up to 1 m in the component's total, while the object itself has
    // not moved.
    Frames(30);
    EXPECT_EQ(taker->calls, 30);
    EXPECT_NEAR(taker->total.z, 1.0f, 1e-3);
    EXPECT_EQ(hero->transform()->position(), Vec3(0.0f));
    // The hook keeps running with the switch off, so it can go on steering the body.
    hero->GetComponent<Animator>()->applyRootMotion = false;
    Frames(1);
    EXPECT_EQ(taker->calls, 31);
}

TEST_F(AnimatorRootMotion, ScalesWithItsParameterAndPlaybackSpeedAndBlendsInFades) {
    auto c = Walking();
    // Set before the character is made. From here on the motion is multiplied by Forward, which
    // starts at 0, so the test has to give it a value.
    c->layers[0].states[0].rootMotionParameter = "Forward";
    GameObject* hero = MakeCharacter("Hero", c);
    Animator* a = hero->GetComponent<Animator>();
    a->SetFloat("Forward", 0.5f);
    a->speed = 2;
    Frames(1);
    EXPECT_NEAR(a->velocity().z, 2.0f, 1e-4);  // 2 m/s x 0.5 x speed 2
    a->speed = 1;
    a->CrossFadeInFixedTime("Stand", 0.5f);
    // 15 of the fade's 30 frames: Walk's 2 x 0.5 = 1 m/s counts half and Stand adds nothing, which
    // leaves 0.5 m/s.
    Frames(15);
    EXPECT_NEAR(a->velocity().z, 0.5f, 0.02f) << "halfway through the fade to a still state";
    Time::setTimeScale(0);
    Frames(1);
    EXPECT_EQ(a->deltaPosition(), Vec3(0.0f)) << "no time, no motion";
}
