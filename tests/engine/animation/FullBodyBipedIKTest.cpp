/*
 * Solves a character's right arm toward a grip object and checks the resulting bone positions and
 * rotations after whole frames. SetUp leaves the hand effector at full position weight, so the
 * tests change a weight, a goal or the grip's place, run at least one frame and then read the
 * bones.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "engine/animation/FullBodyBipedIK.h"

using namespace animtest;

namespace {
const char* kRightLowerArm = "Hips/Spine/Chest/UpperChest/RightShoulder/RightUpperArm/RightLowerArm";
const char* kRightHand = "Hips/Spine/Chest/UpperChest/RightShoulder/RightUpperArm/RightLowerArm/RightHand";
}  // namespace

class FullBodyBipedIKTest : public AnimationTest {
protected:
    void SetUp() override {
        hero = MakeCharacter("Hero", Controller({State("Idle", Pose(kSpine, 0))}));
        body = hero->AddComponent<FullBodyBipedIK>();
        grip = engine.CreateGameObject("Grip")->transform();
        grip->setPosition({0.3f, 1.2f, 0.3f});  // within the right arm's 0.55 m reach
        body->rightHandEffector.target = grip;
        body->rightHandEffector.positionWeight = 1;
    }
    Vec3 Hand() const { return BoneOf(hero, kRightHand)->position(); }

    GameObject* hero = nullptr;
    FullBodyBipedIK* body = nullptr;
    Transform* grip = nullptr;
};

TEST_F(FullBodyBipedIKTest, TheHandReachesItsTargetByPositionWeight) {
    // Taken before any frame has run, so it is the unsolved hand position that the half-weight and
    // zero-weight checks are measured against.
    const Vec3 rest = Hand();
    Frames(1);
    EXPECT_LT(glm::length(Hand() - grip->position()), 1e-3f);
    body->rightHandEffector.positionWeight = 0.5f;
    Frames(5);  // the arm is not animated: each frame starts again from the rest pose
    // Half weight must land on the midpoint between rest and grip. The first frame already put the
    // hand on the grip, so a solve that began from the previous result would stay there and fail.
    EXPECT_LT(glm::length(Hand() - (rest + grip->position()) * 0.5f), 1e-3f);
    body->weight = 0;
    Frames(1);
    EXPECT_LT(glm::length(Hand() - rest), 1e-4f);
}

TEST_F(FullBodyBipedIKTest, TheElbowBendsTowardTheBendGoal) {
    Transform* goal = engine.CreateGameObject("Goal")->transform();
    body->rightArmChain.bendGoal = goal;
    body->rightArmChain.bendWeight = 1;
    goal->setPosition({0.5f, 3, 0});
    Frames(1);
    float elbowUp = BoneOf(hero, kRightLowerArm)->position().y;
    goal->setPosition({0.5f, -1, 0});
    Frames(1);
    float elbowDown = BoneOf(hero, kRightLowerArm)->position().y;
    // With shoulder and hand held, the elbow can still swing around the line between them. The 0.1
    // margin proves that the goal's side decides the bend.
    EXPECT_GT(elbowUp, elbowDown + 0.1f);
    EXPECT_LT(glm::length(Hand() - grip->position()), 1e-3f) << "the hand stays on its target either way";
}

TEST_F(FullBodyBipedIKTest, RotationWeightTurnsTheHandAndAFarTargetBendsTheSpine) {
    grip->setRotation(math::Euler({0, 0, 90}));
    body->rightHandEffector.rotationWeight = 1;
    Frames(1);
    EXPECT_LT(math::Angle(BoneOf(hero, kRightHand)->rotation(), grip->rotation()), 0.1f);

    grip->setPosition({1.5f, 1.0f, 0.8f});  // out of reach
    Frames(1);
    EXPECT_GT(math::Angle(BoneOf(hero, kSpine)->rotation(), Quat(1, 0, 0, 0)), 1.0f);
    body->spineBend = 0;
    Frames(1);
    EXPECT_LT(math::Angle(BoneOf(hero, kSpine)->rotation(), Quat(1, 0, 0, 0)), 1e-2f);
}

TEST_F(FullBodyBipedIKTest, SpineBonesDefaultToThreeHumanoidSlots) {
    ASSERT_EQ(body->spineBones.size(), 3u);
    for (auto& b : body->spineBones) b = BoneOf(hero, kChest);  // what a hand pose does to the spine mapping
    grip->setPosition({1.5f, 1.0f, 0.8f});
    Frames(1);
    // All three slots now name the chest, so the bend must land there and leave the spine bone
    // alone. The chest is read in local space, which keeps a parent's turn from counting as its
    // own.
    EXPECT_LT(math::Angle(BoneOf(hero, kSpine)->rotation(), Quat(1, 0, 0, 0)), 1e-2f);
    EXPECT_GT(math::Angle(BoneOf(hero, kChest)->localRotation(), Quat(1, 0, 0, 0)), 1.0f);
}
