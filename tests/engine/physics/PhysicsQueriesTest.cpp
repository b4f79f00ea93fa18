/*
 * Places colliders at known spots and compares the answers of raycasts and sphere overlaps with
 * distances worked out by hand. Many tests query straight after building the scene, while those
 * that move or turn a collider first run a step or call SyncTransforms, because queries answer
 * from the last synced state. Layer masks and trigger settings are tested by putting an unwanted
 * collider in front of the wanted one, so a filter that fails changes which name comes back.
 */
#include "PhysicsFixture.h"

namespace engine::test {
namespace {

class RaycastTest : public PhysicsTest {};

// Far is made first, so returning the first collider created would fail. The near box is 1 deep
// and centred at z = 5, which puts its front face at 4.5. Neither box has a body, hence the null
// rigidbody.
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

// The face lies at 4.5, between the two limits of 4.0 and 4.6. A zero direction is reported as a
// miss, not as an error.
TEST_F(RaycastTest, StopsAtMaxDistanceAndNeedsADirection) {
    Box("Wall", {0, 0, 5});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.6f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 7}));  // direction need not be unit length
}

// Boxes are met by a slab test in their own frame: turned, scaled and thin boxes, and rays that
// pass beside them, against distances and normals worked out by hand.
struct BoxRayCase {
    const char* name;
    Vec3 boxAt, size, eulerDegrees, scale;
    Vec3 origin, direction;
    bool hits;
    float distance;
    Vec3 normal;
};

class BoxRaycastTest : public PhysicsTest, public ::testing::WithParamInterface<BoxRayCase> {};

TEST_P(BoxRaycastTest, HitsWhereTheTurnedAndScaledBoxIs) {
    const BoxRayCase& c = GetParam();
    BoxCollider* box = Box("Box", c.boxAt, c.size);
    box->transform()->setLocalEulerAngles(c.eulerDegrees);
    box->transform()->setLocalScale(c.scale);
    // The box was turned and scaled after it was made, and the step brings the new pose and scale
    // into the world that the ray is tested against.
    Steps(1);
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(c.origin, c.direction, hit, 100.0f), c.hits);
    if (!c.hits) return;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
    EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f);
    EXPECT_EQ(hit.collider.get(), box);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxRaycastTest,
    ::testing::Values(
        BoxRayCase{"StraightDown", {0, -0.5f, 0}, {10, 1, 10}, {0, 0, 0}, {1, 1, 1}, {2, 3, 2}, {0, -1, 0}, true, 3, {0, 1, 0}},
        BoxRayCase{"ScaledByItsTransform", {0, 0, 10}, {1, 1, 1}, {0, 0, 0}, {4, 4, 4}, {0, 0, 0}, {0, 0, 1}, true, 8, {0, 0, -1}},
        BoxRayCase{"TurnedAboutY", {0, 0, 10}, {2, 2, 4}, {0, 90, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, true, 9, {0, 0, -1}},
        BoxRayCase{"TurnedCornerOn", {5, 0, 0}, {2, 2, 2}, {0, 0, 45}, {1, 1, 1}, {0, 0.3f, 0}, {1, 0, 0}, true,
                   5.3f - std::sqrt(2.0f), {-0.7071f, 0.7071f, 0}},  // the upper of the two faces at the corner
        BoxRayCase{"PassesBeside", {0, 0, 10}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0.6f, 0, 0}, {0, 0, 1}, false, 0, {}},
        BoxRayCase{"PointsAway", {0, 0, 10}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1}, false, 0, {}},
        BoxRayCase{"ThinWallFromBehind", {0, 0, 3}, {4, 4, 0.02f}, {0, 0, 0}, {1, 1, 1}, {0, 0, 6}, {0, 0, -1}, true, 2.99f,
                   {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ray begins at the shared centre of a box, a sphere and a capsule. All three have to be
// passed over, on their way out as well, before the wall counts as the first hit.
TEST_F(RaycastTest, StartingInsideAConvexColliderDoesNotHitIt) {
    Box("Room", {0, 0, 0}, Vec3(4.0f));
    Sphere("Ball", {0, 0, 0}, 1.0f);
    Object("Pill", {0, 0, 0})->AddComponent<CapsuleCollider>();
    BoxCollider* wall = Box("Wall", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), wall);
}

// The three boxes stand in line on different layers, so the name of the hit tells which ones the
// mask let through. Layer 31 uses the top bit of the mask, which is why the shifted 1 is unsigned.
TEST_F(RaycastTest, SeesOnlyTheLayersInItsMaskAndNeverIgnoreRaycast) {
    Box("Hidden", {0, 0, 3})->gameObject()->setLayer(Layers::kIgnoreRaycast);
    Box("Glass", {0, 0, 5})->gameObject()->setLayer(8);
    BoxCollider* wall = Box("Wall", {0, 0, 7});
    wall->gameObject()->setLayer(31);
    RaycastHit hit;
    // The hidden box at z = 3 is nearer, yet even the mask of all layers passes over it. Raycasts
    // differ here from CheckSphere, which does find that layer when given the same mask.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kAllLayers));
    EXPECT_EQ(hit.collider->name(), "Glass");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 31));
    EXPECT_EQ(hit.collider.get(), wall);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << Layers::kIgnoreRaycast));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 9));
}

// The setting decides only under UseGlobal. Ignore and Collide are each paired with the opposite
// setting, to show that they override it.
struct TriggerQueryCase {
    bool settingHitsTriggers;
    QueryTriggerInteraction ask;
    bool seesTrigger;
};

class RaycastTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<TriggerQueryCase> {};

TEST_P(RaycastTriggerTest, TriggersCountAsAskedOrAsTheSettingsSay) {
    const TriggerQueryCase& c = GetParam();
    Physics::setQueriesHitTriggers(c.settingHitsTriggers);
    Box("Zone", {0, 0, 3})->isTrigger = true;
    Box("Wall", {0, 0, 6});
    RaycastHit hit;
    // The trigger stands in front of the wall, so the nearest hit is Zone when triggers count and
    // Wall when they do not. RaycastAll then returns both or just the wall.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kDefaultRaycastLayers, c.ask));
    EXPECT_EQ(hit.collider->name(), c.seesTrigger ? "Zone" : "Wall");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, c.ask).size(),
              c.seesTrigger ? 2u : 1u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 0.1f, Physics::kAllLayers, c.ask).size(), c.seesTrigger ? 1u : 0u);
    EXPECT_EQ(Physics::CheckSphere({0, 0, 3}, 0.1f, Physics::kAllLayers, c.ask), c.seesTrigger);
}

INSTANTIATE_TEST_SUITE_P(Cases, RaycastTriggerTest,
                         ::testing::Values(TriggerQueryCase{true, QueryTriggerInteraction::UseGlobal, true},
                                           TriggerQueryCase{false, QueryTriggerInteraction::UseGlobal, false},
                                           TriggerQueryCase{true, QueryTriggerInteraction::Ignore, false},
                                           TriggerQueryCase{false, QueryTriggerInteraction::Collide, true}));

TEST_F(RaycastTest, MeshesAreHitOnTheirFrontFacesOnly) {
    // A floor quad at y = 0, facing up: cross(b - a, c - a) points up.
    auto* mesh = Object("Floor", {0, 0, 0})->AddComponent<MeshCollider>();
    // The quad is cut along its x = z diagonal. The ray comes down at x = 1, z = -2, on the side
    // where z is less than x, which belongs to the second triangle and gives index 1. The ray from
    // below meets the back faces and passes through.
    mesh->SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, -2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), mesh);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_FALSE(Physics::Raycast({1, -3, -2}, {0, 1, 0}));
}

// The boxes are made out of order, so the sorted names cannot come from creation order. The ray is
// shifted to x = -0.2, y = 0.2 to pass through the inside of both triangles and not along their
// shared diagonal direction. The nearer one lies at 6 - 0.5 = 5.5.
TEST_F(RaycastTest, RaycastAllListsEveryColliderOnceNearestFirst) {
    Box("C", {0, 0, 9});
    Box("A", {0, 0, 3});
    auto* mesh = Object("Ramp", {0, 0, 6})->AddComponent<MeshCollider>();
    // Two triangles of one mesh facing the ray: reported once, at the nearer.
    mesh->SetMesh({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {-1, -1, -0.5f}, {-1, 1, -0.5f}, {1, 1, -0.5f}},
                  {0, 1, 2, 3, 4, 5});
    std::vector<std::string> names;
    std::vector<float> distances;
    for (auto& h : Physics::RaycastAll({-0.2f, 0.2f, 0}, {0, 0, 1})) {
        names.push_back(h.collider->name());
        distances.push_back(h.distance);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "Ramp", "C"}));
    ASSERT_EQ(distances.size(), 3u);
    EXPECT_NEAR(distances[1], 5.5f, 1e-3f);
}

class OverlapTest : public PhysicsTest {};

TEST_F(OverlapTest, ListsTouchingCollidersInTheOrderTheyWereMade) {
    // Made far to near: the order is creation order, not distance or anything Bullet keeps.
    SphereCollider* c = Sphere("C", {2.4f, 0, 0});
    BoxCollider* a = Box("A", {0, 0, 1.4f});
    SphereCollider* b = Sphere("B", {-1.2f, 0, 0});
    Sphere("Out", {0, 3, 0});
    Box("Masked", {0, -1, 0})->gameObject()->setLayer(8);
    std::vector<Ref<Collider>> found = Physics::OverlapSphere({0, 0, 0}, 2.0f, ~(1u << 8));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].get(), c);
    EXPECT_EQ(found[1].get(), a);
    EXPECT_EQ(found[2].get(), b);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.0f).size(), 4u);
}

// The crate's face is at x = 0.5. A point at 0.4 is inside and one at 0.6 is outside, while a
// sphere of radius 1 at 1.5 just reaches the face. A negative radius finds nothing.
TEST_F(OverlapTest, ARadiusOfZeroTestsThePointAndTouchingCounts) {
    Box("Crate", {0, 0, 0});
    EXPECT_EQ(Physics::OverlapSphere({0.4f, 0, 0}, 0).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({0.6f, 0, 0}, 0).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({1.5f, 0, 0}, 1.0f).size(), 1u);   // surfaces meet
    EXPECT_EQ(Physics::OverlapSphere({1.52f, 0, 0}, 1.0f).size(), 0u);  // 2 cm apart
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
}

TEST_F(OverlapTest, CheckSphereAnswersWhetherAnythingIsThere) {
    Box("Crate", {0, 0, 0});
    Box("Hidden", {5, 0, 0})->gameObject()->setLayer(Layers::kIgnoreRaycast);
    // The sphere reaches back to 0.9 - 0.5 = 0.4, inside the face at 0.5. From 1.7 it reaches only
    // 1.2 and misses.
    EXPECT_TRUE(Physics::CheckSphere({0.9f, 0, 0}, 0.5f));
    EXPECT_FALSE(Physics::CheckSphere({1.7f, 0, 0}, 0.5f));
    EXPECT_FALSE(Physics::CheckSphere({5, 0, 0}, 0.5f));  // default mask: not "Ignore Raycast"
    EXPECT_TRUE(Physics::CheckSphere({5, 0, 0}, 0.5f, Physics::kAllLayers));
}

// Both children belong to one body and share one centre, so only their own layers can tell them
// apart. Filtering by the body's layer would find neither or the wrong one.
TEST_F(OverlapTest, ChildrenOfOneBodyKeepTheirOwnLayers) {
    GameObject* robot = Object("Robot", {0, 0, 0});
    robot->AddComponent<Rigidbody>()->useGravity = false;
    GameObject* armour = Object("Armour", {0, 0, 0}, robot->transform());
    armour->AddComponent<BoxCollider>();
    GameObject* core = Object("Core", {0, 0, 0}, robot->transform());
    core->AddComponent<SphereCollider>()->radius = 0.2f;
    core->setLayer(8);
    auto found = Physics::OverlapSphere({0, 0, 0}, 0.1f, 1u << 8);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name(), "Core");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10, 1u << 8));
    EXPECT_EQ(hit.collider->name(), "Core");
    // The core has a radius of 0.2, so a ray from z = -5 meets it after 4.8.
    EXPECT_NEAR(hit.distance, 4.8f, 1e-3f);
}

TEST_F(OverlapTest, AStaticColliderMovedByCodeIsFoundWhereItWentAfterTheStep) {
    BoxCollider* door = Box("Door", {0, 0, 0});
    Steps(1);
    door->transform()->setPosition({10, 0, 0});
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));  // queries see the last step's world
    Steps(1);
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f));
    EXPECT_TRUE(Physics::CheckSphere({10, 0, 0}, 0.1f));
    door->transform()->setPosition({20, 0, 0});
    // Brings the moved transform into the world without running a step, for code that must query
    // right after a move.
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::CheckSphere({20, 0, 0}, 0.1f));
}

}  // namespace
}  // namespace engine::test
