/*
 * Checks how colliders become physics shapes: which settings are refused, when edits are picked
 * up, and which body a collider belongs to. Tests change component fields or transforms, run fixed
 * steps, then probe the world with small overlap spheres and rays or count the built colliders.
 * Refusals are judged by the exact warning text held in a LogCapture, which therefore has to exist
 * before the first step.
 */
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

// One bad setup: the suffix for the test's name, a function that adds the faulty collider to a
// given object, and the full warning expected from it.
struct DegenerateCase {
    const char* name;
    std::function<void(GameObject*)> make;
    const char* warning;
};

class DegenerateColliderTest : public PhysicsTest, public ::testing::WithParamInterface<DegenerateCase> {};

TEST_P(DegenerateColliderTest, IsLeftOutWithOneWarningNamingTheObject) {
    LogCapture log;
    GameObject* go = Object("Props", {0, 0, 0});
    // The parent is there so that the warning has to give the whole path, 'Props/Bad', and not
    // just the object's own name.
    GameObject* bad = Object("Bad", {0, 0, 0}, go->transform());
    GetParam().make(bad);
    Steps(5);
    // Comparing with a one-element list after five steps also proves that the warning is not
    // repeated every step.
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{GetParam().warning});
    EXPECT_EQ(world->builtColliderCount(), 0u);
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.2f, Physics::kAllLayers));
}

// NaN makes every ordered comparison false, so a test like size <= 0 would let it through; the NaN
// cases pin down that it is refused as well.
const float kNaN = std::nanf("");
INSTANTIATE_TEST_SUITE_P(
    Cases, DegenerateColliderTest,
    ::testing::Values(
        DegenerateCase{"FlatBox", [](GameObject* g) { g->AddComponent<BoxCollider>()->size = {1, 0, 1}; },
                       "BoxCollider on 'Props/Bad' is ignored: its size (1.00, 0.00, 1.00) is not positive"},
        DegenerateCase{"InsideOutBox",
                       [](GameObject* g) { g->AddComponent<BoxCollider>()->size = {-1, 1, 1}; },
                       "BoxCollider on 'Props/Bad' is ignored: its size (-1.00, 1.00, 1.00) is not positive"},
        DegenerateCase{"NaNBox", [](GameObject* g) { g->AddComponent<BoxCollider>()->size = {1, kNaN, 1}; },
                       "BoxCollider on 'Props/Bad' is ignored: its size (1.00, nan, 1.00) is not positive"},
        DegenerateCase{"PointSphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 0; },
                       "SphereCollider on 'Props/Bad' is ignored: its radius 0.00 is not positive"},
        DegenerateCase{"ThinCapsule", [](GameObject* g) { g->AddComponent<CapsuleCollider>()->radius = -1; },
                       "CapsuleCollider on 'Props/Bad' is ignored: its radius -1.00 is not positive"},
        DegenerateCase{"ShortCapsule", [](GameObject* g) { g->AddComponent<CapsuleCollider>()->height = -2; },
                       "CapsuleCollider on 'Props/Bad' is ignored: its height -2.00 is negative"},
        DegenerateCase{"SidewaysCapsule",
                       [](GameObject* g) { g->AddComponent<CapsuleCollider>()->direction = 3; },
                       "CapsuleCollider on 'Props/Bad' is ignored: its direction 3 is not 0 (X), 1 (Y) or 2 (Z)"},
        DegenerateCase{"EmptyMesh", [](GameObject* g) { g->AddComponent<MeshCollider>(); },
                       "MeshCollider on 'Props/Bad' is ignored: it has no triangles"},
        DegenerateCase{"MeshWithBadIndex",
                       [](GameObject* g) {
                           // Three vertices allow indices 0 to 2, so 3 is the first one out of
                           // range.
                           g->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
                       },
                       "MeshCollider on 'Props/Bad' is ignored: index 3 is outside its 3 vertices"},
        DegenerateCase{"MeshWithHalfATriangle",
                       [](GameObject* g) {
                           // A triangle takes three indices, so two leave it incomplete even
                           // though both are in range.
                           g->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
                       },
                       "MeshCollider on 'Props/Bad' is ignored: its 2 indices are not a whole number of triangles"},
        DegenerateCase{"ZeroScale",
                       [](GameObject* g) {
                           // The box keeps its default size here; only the object's flattened
                           // scale makes it unusable.
                           g->transform()->setLocalScale({1, 0, 1});
                           g->AddComponent<BoxCollider>();
                       },
                       "BoxCollider on 'Props/Bad' is ignored: its scale (1.00, 0.00, 1.00) has a zero or non-numeric axis"},
        DegenerateCase{"NaNPosition",
                       [](GameObject* g) {
                           g->transform()->setLocalPosition({kNaN, 0, 0});
                           g->AddComponent<SphereCollider>();
                       },
                       "SphereCollider on 'Props/Bad' is ignored: its position is not a number"}),
    [](const auto& info) { return std::string(info.param.name); });

class ColliderTest : public PhysicsTest {};

// Walks one collider through refused, valid, refused, valid. Each new fault warns once, three
// steps with the same fault add nothing, and recovery is silent, which leaves exactly two
// warnings.
TEST_F(ColliderTest, AFixedColliderJoinsAndABrokenOneLeavesWithANewWarning) {
    LogCapture log;
    BoxCollider* box = Box("Crate", {0, 0, 0}, {0, 1, 1});
    Steps(1);
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f));
    box->size = {1, 1, 1};
    Steps(1);
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));
    // The size is valid by now, so the second warning has to name the position instead.
    box->transform()->setPosition({std::nanf(""), 0, 0});
    Steps(3);
    EXPECT_EQ(world->builtColliderCount(), 0u);
    box->transform()->setPosition({0, 0, 0});
    Steps(1);
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"BoxCollider on 'Crate' is ignored: its size (0.00, 1.00, 1.00) is not positive",
                                        "BoxCollider on 'Crate' is ignored: its position is not a number"}));
}

TEST_F(ColliderTest, ShapeChangesFromCodeTakeEffectAtTheNextStep) {
    SphereCollider* ball = Sphere("Ball", {0, 0, 0}, 0.5f);
    Steps(1);
    // The ball's top is at 0.5 and the probe reaches down to 1.4, so nothing overlaps yet.
    EXPECT_FALSE(Physics::CheckSphere({0, 1.5f, 0}, 0.1f));
    ball->radius = 2;
    ball->center = {0, 0.5f, 0};
    Steps(1);
    // Radius 2 around y = 0.5 puts the top at 2.5, and the probe spans 2.3 to 2.5.
    EXPECT_TRUE(Physics::CheckSphere({0, 2.4f, 0}, 0.1f));
    ball->transform()->setLocalScale(Vec3(0.5f));  // radius 1 around (0, 0.25, 0)
    Steps(1);
    EXPECT_FALSE(Physics::CheckSphere({0, 2.4f, 0}, 0.1f));
    // After scaling, the top is at 0.25 + 1 = 1.25, which this probe overlaps while the one at 2.4
    // now misses.
    EXPECT_TRUE(Physics::CheckSphere({0, 1.2f, 0}, 0.1f));
}

TEST_F(ColliderTest, CapsuleHeightIncludesItsCapsAndNeverShrinksBelowASphere) {
    auto* pill = Object("Pill", {0, 0, 0})->AddComponent<CapsuleCollider>();
    pill->height = 3;
    // No step has run yet, so the query itself must already see the new capsule.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    // A total height of 3 centred on the origin ends at 1.5; if the caps came on top of it, the
    // ray would hit higher.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    pill->height = 0.2f;  // below 2 * radius: a sphere of 0.5
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    // Taken literally, a height of 0.2 would put the top at 0.1.
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(ColliderTest, TheAttachedBodyIsTheNearestEnabledOneAbove) {
    GameObject* root = Object("Root", {0, 0, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    GameObject* arm = Object("Arm", {0, 0, 0}, root->transform());
    auto* hand = Object("Hand", {0, 0, 0}, arm->transform())->AddComponent<BoxCollider>();
    // The arm has no body, so the search must go past it up to the root. No step is needed for the
    // answer.
    EXPECT_EQ(hand->attachedRigidbody(), rb);
    // Disabling the only body above leaves nothing to find, so the result is null rather than the
    // disabled body.
    rb->setEnabled(false);
    EXPECT_EQ(hand->attachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace engine::test
