/*
 * Places a target 45 degrees off a character's forward direction and measures how far the head
 * turns toward it under different weights. SetUp gives the spine no share, so the head does the
 * whole turn unless a test raises bodyWeight.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "engine/animation/LookAtIK.h"

using namespace animtest;

class LookAtIKTest : public AnimationTest {
protected:
    void SetUp() override {
        hero = MakeCharacter("Hero", Controller({State("Idle", Pose(kSpine, 0))}));
        head = BoneOf(hero, kHead);
        target = engine.CreateGameObject("Target")->transform();
        target->setPosition(head->position() + Vec3(5, 0, 5));  // 45 degrees to the right
        ik = hero->AddComponent<LookAtIK>();
        ik->target = target;
        ik->bodyWeight = 0;
    }
    float HeadOffTarget() const { return math::Angle(head->forward(), target->position() - head->position()); }
    float HeadTurn() const { return math::Angle(head->forward(), math::kForward); }

    GameObject* hero = nullptr;
    Transform* head = nullptr;
    Transform* target = nullptr;
    LookAtIK* ik = nullptr;
};

TEST_F(LookAtIKTest, TurnsTheHeadToTheTarget) {
    Frames(1);
    EXPECT_LT(HeadOffTarget(), 0.5f);
}

TEST_F(LookAtIKTest, AHalfWeightTurnsHalfwayAndDoesNotCreepOnOverFrames) {
    ik->weight = 0.5f;
    Frames(1);
    // Half of the 45 degree turn.
    EXPECT_NEAR(HeadTurn(), 22.5f, 0.5f);
    Frames(30);  // the head is not animated: without care each frame would add another half turn
    EXPECT_NEAR(HeadTurn(), 22.5f, 0.5f);
}

TEST_F(LookAtIKTest, RestsWithNoWeightNoTargetOrWhenDisabled) {
    ik->weight = 0;
    Frames(1);
    EXPECT_LT(HeadTurn(), 1e-3f);
    ik->weight = 1;
    // This full-weight frame turns the head first; otherwise the check after disabling would pass
    // even if the old turn lingered.
    Frames(1);
    ik->setEnabled(false);
    Frames(1);
    EXPECT_LT(HeadTurn(), 1e-3f) << "the animated pose comes back";
    ik->setEnabled(true);
    ik->target = nullptr;
    Frames(1);
    EXPECT_LT(HeadTurn(), 1e-3f);
}

TEST_F(LookAtIKTest, DoesNotTurnToATargetBehindTheBody) {
    // Nearly straight behind, about 178 degrees from forward, with a small sideways offset so that
    // the target has a definite side.
    target->setPosition(head->position() + Vec3(0.2f, 0, -5));
    Frames(1);
    EXPECT_LT(HeadTurn(), 5.0f);
}

TEST_F(LookAtIKTest, TheSpineSharesTheTurnByBodyWeight) {
    ik->bodyWeight = 0.5f;
    Frames(1);
    // The head must still face the target exactly: what the spine contributes is taken off the
    // head's part, not added to it.
    EXPECT_LT(HeadOffTarget(), 0.5f);
    EXPECT_GT(math::Angle(BoneOf(hero, kChest)->forward(), math::kForward), 5.0f);
}
