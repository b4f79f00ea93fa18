/*
 * Checks AimIK on a test character whose right arm points along +X at rest. Each test attaches the
 * component to the animated robot, gives it a player's transform as target, steps some frames and
 * then measures where the hand's axis points. Full weight, a removed target and half weight are
 * covered.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "engine/animation/AimIK.h"

using namespace animtest;

namespace {
const char* kRightUpperArm = "Hips/Spine/Chest/UpperChest/RightShoulder/RightUpperArm";
const char* kRightHand = "Hips/Spine/Chest/UpperChest/RightShoulder/RightUpperArm/RightLowerArm/RightHand";
// Distance from the target to the line through the aimed bone along its axis: the part of `to`
// along dir is taken away and the rest measured. With dir (1, 0, 0) and `to` (3, 4, 0) the result
// is 4.
float MissDistance(const Transform& aim, const Vec3& axis, const Vec3& target) {
    Vec3 dir = glm::normalize(aim.rotation() * axis);
    Vec3 to = target - aim.position();
    return glm::length(to - dir * glm::dot(to, dir));
}
}  // namespace

class AimIKTest : public AnimationTest {};

TEST_F(AimIKTest, PointsTheAimedBoneAtTheTargetAndRestsWithoutOne) {
    GameObject* robot = MakeCharacter("Robot", Controller({State("Idle", Pose(kSpine, 0))}));
    GameObject* player = engine.CreateGameObject("Player");
    player->transform()->setPosition({0.5f, 1.4f, 2.0f});
    auto* aim = robot->AddComponent<AimIK>();
    aim->aimTransform = BoneOf(robot, kRightHand);
    aim->axis = {1, 0, 0};  // the arm points along +X at rest
    // Only the upper arm is listed; the hand is its descendant and turns with it.
    aim->bones = {BoneOf(robot, kRightUpperArm)};
    aim->target = player->transform();
    Frames(1);
    EXPECT_LT(MissDistance(*BoneOf(robot, kRightHand), aim->axis, player->transform()->position()), 0.01f);

    aim->target = nullptr;  // chasing: the arm goes back to its animation
    Frames(1);
    EXPECT_LT(math::Angle(BoneOf(robot, kRightHand)->rotation() * aim->axis, Vec3(1, 0, 0)), 1e-2f);
}

TEST_F(AimIKTest, WeightBlendsBetweenTheAnimationAndTheAim) {
    GameObject* robot = MakeCharacter("Robot", Controller({State("Idle", Pose(kSpine, 0))}));
    GameObject* player = engine.CreateGameObject("Player");
    Transform* hand = BoneOf(robot, kRightHand);
    player->transform()->setPosition(hand->position() + Vec3(0, 0, 3));  // 90 degrees from the arm
    auto* aim = robot->AddComponent<AimIK>();
    aim->aimTransform = hand;
    aim->axis = {1, 0, 0};
    aim->target = player->transform();
    // Half of the 90 degrees between the animated arm and the target gives the 45 expected below.
    aim->weight = 0.5f;
    Frames(3);
    EXPECT_NEAR(math::Angle(hand->rotation() * aim->axis, Vec3(1, 0, 0)), 45, 1.0f);
}
