/*
 * Checks CollectStaticShapes, which turns the colliders of an engine into world-space triangle
 * lists, each with the object it came from. Tests build a scene, collect, and compare vertices,
 * winding and the choice of colliders. Collecting reads the components themselves, so it needs
 * neither a step nor a physics world. Winding matters throughout: cross(b - a, c - a) must point
 * out of the solid.
 */
#include "engine/physics/StaticGeometry.h"

#include <algorithm>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

class StaticGeometryTest : public PhysicsTest {
protected:
    // Lists the names in the order the shapes are returned, so callers check both selection and
    // order. The default mask has every layer bit set.
    std::vector<std::string> Names(uint32_t mask = ~0u) {
        std::vector<std::string> out;
        for (auto& s : CollectStaticShapes(engine, mask)) out.push_back(s.object->name());
        return out;
    }
};

// Every triangle's normal points away from the shape's centre.
void ExpectOutward(const StaticShape& s, const Vec3& centre) {
    // Three indices make a triangle; stopping here keeps the loop from reading past the end.
    ASSERT_EQ(s.indices.size() % 3, 0u);
    for (size_t i = 0; i < s.indices.size(); i += 3) {
        Vec3 a = s.vertices[size_t(s.indices[i])], b = s.vertices[size_t(s.indices[i + 1])],
             c = s.vertices[size_t(s.indices[i + 2])];
        Vec3 n = glm::cross(b - a, c - a);
        // Compares the normal with the direction from the centre to the triangle's middle. The
        // strict comparison also rejects triangles without area. It suits shapes whose faces all
        // look away from one inner point.
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0) << "triangle " << i / 3;
    }
}

TEST_F(StaticGeometryTest, ABoxGivesItsEightCornersInWorldSpaceAndTwelveOutwardTriangles) {
    BoxCollider* box = Box("Block", {10, 1, 0}, {2, 2, 4});
    box->center = {0, 1, 0};
    box->transform()->setEulerAngles({0, 90, 0});
    box->transform()->setLocalScale({1, 2, 1});
    auto shapes = CollectStaticShapes(engine);
    ASSERT_EQ(shapes.size(), 1u);
    const StaticShape& s = shapes[0];
    EXPECT_EQ(s.object.get(), box->gameObject());
    // Twelve triangles of three indices each, sharing the eight corners.
    EXPECT_EQ(s.indices.size(), 36u);
    ASSERT_EQ(s.vertices.size(), 8u);
    // Scaled: 2 x 4 x 4 around a centre 2 m up; turned 90 degrees: x and z swap.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& v : s.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // The side of 4 now lies along x, giving 10 - 2 and 10 + 2. In y the centre is 1 + 1 * 2 = 3,
    // since the offset is scaled as well, giving 1 to 5.
    EXPECT_NEAR(lo.x, 8, 1e-4f);
    EXPECT_NEAR(hi.x, 12, 1e-4f);
    EXPECT_NEAR(lo.y, 1, 1e-4f);
    EXPECT_NEAR(hi.y, 5, 1e-4f);
    EXPECT_NEAR(lo.z, -1, 1e-4f);
    EXPECT_NEAR(hi.z, 1, 1e-4f);
    ExpectOutward(s, {10, 3, 0});
}

TEST_F(StaticGeometryTest, SpheresAndCapsulesAreCoarseButOnTheirSurface) {
    Sphere("Ball", {0, 0, 0}, 2.0f);
    auto* pill = Object("Pill", {5, 0, 0})->AddComponent<CapsuleCollider>();
    pill->direction = 2;  // along Z: 2 m long, 0.5 m radius
    auto shapes = CollectStaticShapes(engine);
    ASSERT_EQ(shapes.size(), 2u);
    // The vertices lie on the sphere itself, so the flat triangles between them run slightly
    // inside it.
    for (const Vec3& v : shapes[0].vertices) EXPECT_NEAR(glm::length(v), 2.0f, 1e-4f);
    ExpectOutward(shapes[0], {0, 0, 0});
    float zMin = 1e9f, zMax = -1e9f;
    for (const Vec3& v : shapes[1].vertices) {
        // Half the length less the radius is 1 - 0.5 = 0.5, so the inner axis runs from z = -0.5
        // to 0.5. Clamping finds its nearest point: a vertex at z = 0.8 is measured from 0.5.
        Vec3 axis(5, 0, std::clamp(v.z, -0.5f, 0.5f));
        EXPECT_NEAR(glm::length(v - axis), 0.5f, 1e-4f);
        zMin = std::min(zMin, v.z);
        zMax = std::max(zMax, v.z);
    }
    // Reaching exactly -1 and 1 shows that the round caps go right to their tips.
    EXPECT_NEAR(zMin, -1.0f, 1e-4f);
    EXPECT_NEAR(zMax, 1.0f, 1e-4f);
    // Outward from the nearest point of its axis segment.
    const StaticShape& s = shapes[1];
    for (size_t i = 0; i < s.indices.size(); i += 3) {
        Vec3 a = s.vertices[size_t(s.indices[i])], b = s.vertices[size_t(s.indices[i + 1])],
             c = s.vertices[size_t(s.indices[i + 2])];
        Vec3 mid = (a + b + c) / 3.0f;
        Vec3 axis(5, 0, std::clamp(mid.z, -0.5f, 0.5f));
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), mid - axis), 0);
    }
}

TEST_F(StaticGeometryTest, MeshesComeAsTheyAreInWorldSpace) {
    auto* mesh = Object("Ramp", {0, 2, 0})->AddComponent<MeshCollider>();
    mesh->SetMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    auto shapes = CollectStaticShapes(engine);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].indices, (std::vector<int>{0, 1, 2}));
    // Only the object's height of 2 is added; vertex and index order stay as given.
    EXPECT_EQ(shapes[0].vertices, (std::vector<Vec3>{{0, 2, 0}, {0, 2, 1}, {1, 2, 0}}));
}

TEST_F(StaticGeometryTest, TakesOnlyEnabledSolidCollidersThatNoDynamicBodyMoves) {
    Box("Street", {0, 0, 0});
    Box("Zone", {0, 0, 0})->isTrigger = true;
    Box("Off", {0, 0, 0})->setEnabled(false);
    Box("Hidden", {0, 0, 0})->gameObject()->SetActive(false);
    Ball("Crate", {0, 0, 0});
    // A kinematic body counts as static geometry, unlike the dynamic Crate above.
    Ball("Lift", {0, 0, 0})->isKinematic = true;
    GameObject* car = Object("Car", {0, 0, 0});
    car->AddComponent<Rigidbody>();
    // Door has no body of its own but belongs to the car's dynamic body, so it is left out.
    Object("Door", {0, 0, 0}, car->transform())->AddComponent<BoxCollider>();
    Box("Roof", {0, 0, 0})->gameObject()->setLayer(8);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Street", "Lift", "Roof"}));
    EXPECT_EQ(Names(1u << 8), std::vector<std::string>{"Roof"});
}

TEST(StaticGeometryWithoutPhysics, WorksWithoutAPhysicsWorld) {
    // There is no fixture here, so the test registers the physics types itself before it adds a
    // collider.
    RegisterPhysicsTypes();
    Engine bare;
    GameObject* go = bare.CreateGameObject("Street");
    go->AddComponent<BoxCollider>();
    auto shapes = CollectStaticShapes(bare);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].vertices.size(), 8u);
}

TEST_F(StaticGeometryTest, ADegenerateColliderIsSkippedWithOneWarningShared) {
    LogCapture log;
    Box("Flat", {0, 0, 0}, {1, 0, 1});
    Box("Street", {0, 0, 0});
    // The physics world meets Flat first, over three steps, and two collections follow. Together
    // they may log a single warning, so both sides have to share the record of what was reported.
    Steps(3);
    EXPECT_EQ(Names(), std::vector<std::string>{"Street"});
    EXPECT_EQ(Names(), std::vector<std::string>{"Street"});
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"BoxCollider on 'Flat' is ignored: its size (1.00, 0.00, 1.00) is not positive"});
}

}  // namespace
}  // namespace engine::test
