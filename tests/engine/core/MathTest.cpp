/*
 * Pins down the conventions of the math helpers: the direction of rotations, Euler angles to
 * quaternions and back, clamping, and tolerant comparison. Rotations are mostly judged by what
 * they do to a direction or by the angle between them, not by their components.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

namespace {
void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Math, EulerAnglesRotateTheWayTheEngineDefines) {
    // +90 about Y turns forward (+Z) to the right (+X); +90 about X pitches forward down.
    ExpectVec(math::Euler({0, 90, 0}) * math::kForward, {1, 0, 0});
    ExpectVec(math::Euler({90, 0, 0}) * math::kForward, {0, -1, 0});
    // +90 about Z turns right (+X) up to +Y.
    ExpectVec(math::Euler({0, 0, 90}) * math::kRight, {0, 1, 0});
}

TEST(Math, EulerRoundTripsThroughQuaternions) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 0}, {300, 120, 15}, {0, 0, 359}};
    for (const Vec3& e : cases) {
        Quat q = math::Euler(e);
        // Compares rotations rather than angles, since different angles can mean the same turn:
        // 270 about Y equals -90.
        Quat back = math::Euler(math::ToEuler(q));
        EXPECT_NEAR(math::Angle(q, back), 0.0f, 0.05f) << math::ToString(e);
    }
}

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
    Quat q = math::LookRotation({1, 0, 1});
    ExpectVec(q * math::kForward, glm::normalize(Vec3(1, 0, 1)));
    ExpectVec(q * math::kUp, {0, 1, 0});
    // A zero direction keeps the identity instead of producing NaNs.
    Quat z = math::LookRotation({0, 0, 0});
    EXPECT_EQ(z.w, 1.0f);
    // Straight up still gives a valid rotation.
    ExpectVec(math::LookRotation({0, 1, 0}) * math::kForward, {0, 1, 0});
}

TEST(Math, SlerpAndMoveTowardsStopAtTheTarget) {
    Quat a = math::Euler({0, 0, 0}), b = math::Euler({0, 90, 0});
    EXPECT_NEAR(math::Angle(math::Slerp(a, b, 0.5f), math::Euler({0, 45, 0})), 0.0f, 0.01f);
    EXPECT_NEAR(math::Angle(math::Slerp(a, b, 7.0f), b), 0.0f, 0.01f);  // clamped
    EXPECT_FLOAT_EQ(math::MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    // 0.9 + 0.3 would pass the target, so the result stops at 1.
    EXPECT_FLOAT_EQ(math::MoveTowards(0.9f, 1.0f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(math::MoveTowards(0.0f, -1.0f, 5.0f), -1.0f);
    ExpectVec(math::MoveTowards(Vec3(0), Vec3(0, 0, 10), 4.0f), {0, 0, 4});
}

TEST(Math, ApproximatelyScalesWithMagnitude) {
    float sum = 0;
    for (int i = 0; i < 10; ++i) sum += 0.1f;
    // Ten additions of 0.1f carry rounding error, so the sum need not equal 1 exactly.
    EXPECT_TRUE(math::Approximately(sum, 1.0f));
    EXPECT_TRUE(math::Approximately(100000.0f, 100000.05f));
    EXPECT_FALSE(math::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(math::Approximately(0.0f, 0.0f));
    // The tolerance shrinks with the values: 0.05 passes near 100000, but 1e-5 is too much next to
    // zero.
    EXPECT_FALSE(math::Approximately(0.0f, 1e-5f));
}

TEST(Math, SignedAngleTakesItsSignFromTheAxis) {
    EXPECT_NEAR(math::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-3f);
    EXPECT_NEAR(math::SignedAngle({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -90.0f, 1e-3f);
    // The short way from 350 to 10 leads through 360: +20, not -340.
    EXPECT_NEAR(math::DeltaAngle(350.0f, 10.0f), 20.0f, 1e-3f);
}
