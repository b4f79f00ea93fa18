/*
 * Checks where an orbit camera stands for given axis values, and how input moves those axes over
 * time. The heading axis turns the camera around its target, while the height axis blends between
 * the rigs, each a height and a radius. Positions are read from the brain after a frame, because a
 * written axis value shows only once the camera has updated.
 */
#include "engine/camera/OrbitCamera.h"

#include <gtest/gtest.h>

#include "CameraTestKit.h"

using namespace engine;
using namespace camtest;

namespace {
// A target at (1, 0, 1) with three rigs listed from top to bottom as height and radius. Clearing
// the input axis names leaves the axes to the values each test writes.
struct OrbitScene : CameraScene {
    GameObject* target = nullptr;
    OrbitCamera* orbit = nullptr;
    OrbitScene() {
        target = engine.CreateGameObject("Pivot");
        target->transform()->setPosition({1, 0, 1});
        orbit = engine.CreateGameObject("FreeLook")->AddComponent<OrbitCamera>();
        orbit->follow = target->transform();
        orbit->orbits = {{4, 2}, {2, 4}, {0, 6}};
        orbit->headingAxis.inputAxisName.clear();  // moved only by what code writes
        orbit->heightAxis.inputAxisName.clear();
    }
};
}  // namespace

TEST(OrbitCamera, AxisValuesWrittenByCodeMoveTheCamera) {
    OrbitScene s;
    s.Frames(1);
    ExpectNear(s.shown(), Vec3(1, 2, 1 - 4));  // heading 0: behind the target, middle rig

    s.orbit->headingAxis.value = 90;
    s.Frames(1);
    ExpectNear(s.shown(), Vec3(1 - 4, 2, 1));  // yawed 90 degrees: the camera now looks along +X
    ExpectNear(s.brain->transform()->forward(), glm::normalize(Vec3(4, -2, 0)));

    s.orbit->heightAxis.value = 1;
    s.Frames(1);
    ExpectNear(s.shown(), Vec3(1 - 2, 4, 1));  // top rig
    // Bottom {0, 6} and middle {2, 4} average to height 1 and radius 5, hence x = 1 - 5.
    s.orbit->heightAxis.value = 0.25f;
    s.Frames(1);
    ExpectNear(s.shown(), Vec3(1 - 5, 1, 1));  // halfway between bottom and middle
}

TEST(OrbitCamera, InputValuesTurnTheAxesAtTheirSpeedWithinTheirRange) {
    OrbitScene s;
    s.orbit->headingAxis.maxSpeed = 60;  // degrees per second
    s.orbit->headingAxis.inputAxisValue = 1;
    s.orbit->heightAxis.maxSpeed = 1;
    s.orbit->heightAxis.inputAxisValue = 1;
    s.Frames(60);
    EXPECT_NEAR(s.orbit->headingAxis.value, 60.0f, 0.5f);
    EXPECT_FLOAT_EQ(s.orbit->heightAxis.value, 1.0f) << "the height axis clamps";

    s.orbit->headingAxis.value = 170;
    s.orbit->headingAxis.inputAxisValue = 1;
    // Half a second at 60 degrees per second: 170 + 30 = 200, which wraps to -160.
    s.Frames(30);
    EXPECT_NEAR(s.orbit->headingAxis.value, -160.0f, 0.5f) << "the heading wraps";

    s.orbit->headingAxis.inputAxisValue = 0;
    float still = s.orbit->headingAxis.value;
    s.Frames(10);
    EXPECT_FLOAT_EQ(s.orbit->headingAxis.value, still) << "no input, no recentring";
}

TEST(OrbitCamera, AccelerationAndInversionShapeTheAxisSpeed) {
    CameraAxis axis;
    axis.maxSpeed = 100;
    axis.accelTime = 1;
    axis.inputAxisValue = 1;
    axis.Update(0.5f);
    EXPECT_NEAR(axis.speed, 50.0f, 1e-3f);
    axis.invertInput = true;
    // Without deceleration time the reversal is immediate: 50 becomes -100 in one 0.1 s step,
    // where the accelTime rate would change it by only 10.
    axis.decelTime = 0;
    axis.Update(0.1f);
    EXPECT_NEAR(axis.speed, -100.0f, 1e-3f);
}

TEST(OrbitCamera, ASingleRigIsASimpleOrbitAndLockedBindingTurnsWithTheTarget) {
    OrbitScene s;
    s.orbit->orbits = {{3, 5}};
    s.orbit->bindingMode = CameraBindingMode::LockToTargetWithWorldUp;
    s.orbit->heightAxis.value = 0;  // ignored by a single rig
    // The target now faces +X, so 5 units behind it is x = 1 - 5 even with the heading untouched.
    s.target->transform()->setEulerAngles({0, 90, 0});
    s.Frames(1);
    ExpectNear(s.shown(), Vec3(1 - 5, 3, 1));
}
