/*
 * Builds two finger bones under the hand and a grip object with children of the same names, then
 * checks that the poser carries the grip's local rotations over, scaled by weight. The poser sits
 * on the hand itself, and a frame must run before a change shows.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "engine/animation/HandPoser.h"

using namespace animtest;

TEST_F(AnimationTest, HandPoserCopiesThePoseOfTheMatchingBonesBelowItsPoseRoot) {
    GameObject* hero = MakeCharacter("Hero", Controller({State("Idle", Pose(kSpine, 0))}));
    Transform* hand = hero->GetComponent<Animator>()->GetBoneTransform(HumanBodyBones::RightHand);
    Transform* index1 = engine.CreateGameObject("Index1", hand)->transform();
    Transform* index2 = engine.CreateGameObject("Index2", index1)->transform();
    GameObject* grip = engine.CreateGameObject("GripPose");
    Transform* p1 = engine.CreateGameObject("Index1", grip->transform())->transform();
    Transform* p2 = engine.CreateGameObject("Index2", p1)->transform();
    p1->setLocalRotation(RotX(40));
    p2->setLocalRotation(RotX(70));

    auto* poser = hand->gameObject()->AddComponent<HandPoser>();
    Frames(1);
    EXPECT_LT(AngleX(index1->localRotation()), 1e-3f) << "no pose root: nothing to copy";
    poser->poseRoot = grip->transform();
    Frames(1);
    EXPECT_NEAR(AngleX(index1->localRotation()), 40, 1e-2);
    EXPECT_NEAR(AngleX(index2->localRotation()), 70, 1e-2);
    poser->weight = 0.5f;
    Frames(3);
    // Half of 70 is 35. Blending from the previous frame's result would have stayed at 70, since
    // the full-weight frame had already reached it.
    EXPECT_NEAR(AngleX(index2->localRotation()), 35, 1e-2) << "half way from the hand's own pose, every frame";
    poser->setEnabled(false);
    Frames(1);
    EXPECT_NEAR(AngleX(index2->localRotation()), 0, 1e-2);
}
