/*
 * Replaces the ground ray with a step in height at x = 0 and checks where feet, hips and knee
 * settle on it. Ground installs the ray, Frames lets the grounder adjust the pose, and FootY reads
 * world heights back from the animator's bones.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "engine/animation/AnimationService.h"
#include "engine/animation/GrounderIK.h"

using namespace animtest;

class GrounderIKTest : public AnimationTest {
protected:
    // Flat ground at `left` height where x < 0 and `right` where x >= 0.
    void Ground(float left, float right) {
        // The heights are captured by value because the service calls the lambda in later frames,
        // after Ground has returned.
        AnimationService::Of(engine)->SetGroundRaycast(
            [left, right](const Vec3& o, const Vec3& d, float maxDistance, uint32_t, GroundHit& hit) {
                float h = o.x < 0 ? left : right;
                float dist = o.y - h;
                // Upward rays, origins below the ground and ground beyond maxDistance count as
                // misses and leave hit untouched.
                if (d.y >= 0 || dist < 0 || dist > maxDistance) return false;
                hit.point = {o.x, h, o.z};
                hit.normal = {0, 1, 0};
                hit.distance = dist;
                return true;
            });
    }
    void SetUp() override {
        hero = MakeCharacter("Hero", Controller({State("Idle", Pose(kSpine, 0))}));
        grounder = hero->AddComponent<GrounderIK>();
        a = hero->GetComponent<Animator>();
    }
    float FootY(HumanBodyBones b) const { return a->GetBoneTransform(b)->position().y; }

    GameObject* hero = nullptr;
    GrounderIK* grounder = nullptr;
    Animator* a = nullptr;
};

TEST_F(GrounderIKTest, AFootOnHigherGroundIsRaised) {
    Ground(0.2f, 0);
    Frames(90);
    EXPECT_NEAR(FootY(HumanBodyBones::LeftFoot), 0.25f, 1e-3);  // 0.05 above the ground, as animated
    EXPECT_NEAR(FootY(HumanBodyBones::RightFoot), 0.05f, 1e-3);
    EXPECT_NEAR(FootY(HumanBodyBones::Hips), 1.0f, 1e-3);
    EXPECT_GT(a->GetBoneTransform(HumanBodyBones::LeftLowerLeg)->position().z, 0.01f) << "the knee bends forward";
}

TEST_F(GrounderIKTest, LowerGroundDropsThePelvisSoTheFootReachesAndItDoesNotDrift) {
    Ground(0, -0.2f);
    Frames(90);
    // The hips fall by the full 0.2, which takes the right foot to -0.2 + 0.05 = -0.15. The left
    // foot must still stand at 0.05, so that leg has to fold.
    EXPECT_NEAR(FootY(HumanBodyBones::Hips), 0.8f, 1e-3);
    EXPECT_NEAR(FootY(HumanBodyBones::RightFoot), -0.15f, 1e-3);
    EXPECT_NEAR(FootY(HumanBodyBones::LeftFoot), 0.05f, 1e-3);
    Frames(60);
    EXPECT_NEAR(FootY(HumanBodyBones::Hips), 0.8f, 1e-3);
}

TEST_F(GrounderIKTest, WeightScalesTheAdjustmentAndWithoutARayTheRootPlaneIsTheGround) {
    Ground(0.2f, 0);
    grounder->weight = 0.5f;
    Frames(90);
    // Half of the 0.2 rise on top of the animated 0.05 gives 0.15.
    EXPECT_NEAR(FootY(HumanBodyBones::LeftFoot), 0.15f, 1e-3);
    AnimationService::Of(engine)->SetGroundRaycast(nullptr);
    grounder->weight = 1;
    Frames(90);
    EXPECT_NEAR(FootY(HumanBodyBones::LeftFoot), 0.05f, 1e-3);
}
