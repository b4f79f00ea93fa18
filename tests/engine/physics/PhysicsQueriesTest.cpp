#include "PhysicsFixture.h"

namespace engine::test {
namespace {

class RaycastTest : public PhysicsTest {};

TEST_F(RaycastTest, ReportsTheNearestColliderWithPointNormalAndDistance) {
    Box("Far", {0, 0, 10});
    BoxCollider* near = Box("Near", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), near);
    EXPECT_EQ(hit.transform.get(), near->transform());
    EXPECT_EQ(hit.rigidbody.get(), nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST_F(RaycastTest, StopsAtMaxDistanceAndNeedsADirection) {
    Box("Wall", {0, 0, 5});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.6f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 7}));  // direction need not be unit length
}

TEST_F(RaycastTest, StartingInsideAConvexColliderDoesNotHitIt) {
    Box("Room", {0, 0, 0}, Vec3(4.0f));
    Sphere("Ball", {0, 0, 0}, 1.0f);
    Object("Pill", {0, 0, 0})->AddComponent<CapsuleCollider>();
    BoxCollider* wall = Box("Wall", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), wall);
}

}  // namespace
}  // namespace engine::test
