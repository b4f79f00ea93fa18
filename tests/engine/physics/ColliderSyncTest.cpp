// Each step syncs only the colliders whose transform chain changed; everything else that can
// change a collider (its fields, enabling, re-parenting) must still reach the simulation.
#include <functional>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

// The crate hangs under holder, which starts at the origin, while shelf waits at x = 10 as a
// second parent. The test checks gone before the change as well as after it, so a miss afterwards
// shows that the collider left, not that it was absent from the start.
struct SyncCase {
    const char* name;
    std::function<void(BoxCollider& crate, Transform& holder, Transform& shelf)> change;
    Vec3 now;   // a point inside the crate after the change
    Vec3 gone;  // a point inside it before, outside it after
};

class ColliderSyncTest : public PhysicsTest, public ::testing::WithParamInterface<SyncCase> {};

// Two steps first let the crate be built and come to rest in the simulation, so the change is met
// as a change and not as part of the first build. A single step must then be enough to carry it
// over.
TEST_P(ColliderSyncTest, TheChangedColliderIsWhereItsTransformPutsIt) {
    const SyncCase& c = GetParam();
    Transform* holder = Object("Holder")->transform();
    Transform* shelf = Object("Shelf", {10, 0, 0})->transform();
    auto* crate = Object("Crate", {0, 0, 0}, holder)->AddComponent<BoxCollider>();
    Steps(2);
    ASSERT_TRUE(Physics::CheckSphere(c.gone, 0.05f));
    c.change(*crate, *holder, *shelf);
    Steps(1);
    EXPECT_TRUE(Physics::CheckSphere(c.now, 0.05f));
    EXPECT_FALSE(Physics::CheckSphere(c.gone, 0.05f));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ColliderSyncTest,
    ::testing::Values(
        SyncCase{"Moved", [](BoxCollider& b, Transform&, Transform&) { b.transform()->setPosition({5, 0, 0}); },
                 {5, 0, 0}, {0, 0, 0}},
        SyncCase{"ParentMoved", [](BoxCollider&, Transform& h, Transform&) { h.setPosition({0, 5, 0}); },
                 {0, 5, 0}, {0, 0, 0}},
        SyncCase{"ParentTurned",
                 [](BoxCollider& b, Transform& h, Transform&) {
                     // The crate is moved off the holder's axis first. A box centred on that axis
                     // would cover the same centre after the turn, and the case could not tell a
                     // synced turn from a lost one.
                     b.transform()->setLocalPosition({2, 0, 0});
                     h.setLocalEulerAngles({0, 90, 0});  // (2, 0, 0) turns to (0, 0, -2)
                 },
                 {0, 0, -2}, {0, 0, 0}},
        SyncCase{"Reparented", [](BoxCollider& b, Transform&, Transform& s) { b.transform()->SetParent(&s, false); },
                 {10, 0, 0}, {0, 0, 0}},
        SyncCase{"ParentRescaled", [](BoxCollider&, Transform& h, Transform&) { h.setLocalScale(Vec3(0.2f)); },
                 {0, 0, 0}, {0.4f, 0, 0}},
        SyncCase{"Reshaped", [](BoxCollider& b, Transform&, Transform&) { b.center = {0, 3, 0}; },
                 {0, 3, 0}, {0, 0, 0}},
        SyncCase{"MovedWhileDisabled",
                 [](BoxCollider& b, Transform&, Transform&) {
                     // The move falls between the two enable calls, so enabling must take up the
                     // current pose and not the one held when the collider was switched off.
                     b.setEnabled(false);
                     b.transform()->setPosition({0, 0, 7});
                     b.setEnabled(true);
                 },
                 {0, 0, 7}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class StaticCityTest : public PhysicsTest {};

TEST_F(StaticCityTest, UnmovedCollidersAreNotLookedAtPerStep) {
    // Buildings 2 wide stand 3 apart and reach up to y = 5. The hero flies at y = 20 without
    // gravity, so it touches none of them.
    for (int i = 0; i < 50; ++i) Box("Building", {float(i) * 3, 0, 0}, {2, 10, 2});
    Rigidbody* hero = Ball("Hero", {0, 20, 0});
    hero->setVelocity({1, 0, 0});
    Steps(3);
    // The counter keeps running from the start, so the test compares differences. Ten steps may
    // add at most 10, one per step for the hero, where looking at the buildings would add 50 per
    // step.
    const size_t before = world->poseSyncCount();
    Steps(10);
    // The hero's own collider rides with its body; the 50 buildings cost nothing.
    EXPECT_LE(world->poseSyncCount() - before, 10u);
    // All the buildings share one name and it does not matter which one is found. The limit of 2
    // below leaves room for this building and the hero in a single step.
    GameObject* moved = engine.Find("Building");
    moved->transform()->setPosition({0, 0, 30});
    moved->transform()->setPosition({0, 0, 40});  // twice between steps: synced once
    const size_t beforeMove = world->poseSyncCount();
    Steps(1);
    EXPECT_LE(world->poseSyncCount() - beforeMove, 2u);
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 40}, 0.1f));
}

TEST_F(StaticCityTest, ALayerOrTriggerChangeOfAnUnmovedColliderStillReachesTheQueries) {
    BoxCollider* box = Box("Glass", {0, 0, 0});
    Steps(2);
    // Every layer except 8. The box is found through this mask before the layer change and must
    // drop out of it afterwards, though its transform has not moved.
    const uint32_t notGlass = ~(1u << 8);
    ASSERT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f, notGlass));
    box->gameObject()->setLayer(8);
    Steps(1);
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f, notGlass));
    // The last check uses a mask of all layers, so layer 8 no longer hides the box and the trigger
    // flag alone decides the answer.
    box->isTrigger = true;
    Steps(1);
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f, ~0u, QueryTriggerInteraction::Ignore));
}

TEST_F(StaticCityTest, ARemovedColliderThatMovedBeforeTheStepLeavesNoTrace) {
    BoxCollider* box = Box("Crate", {0, 0, 0});
    Steps(1);
    box->transform()->setPosition({3, 0, 0});
    // The destroy comes after the move and before the step, so the step meets a noted move whose
    // collider is already gone.
    engine.DestroyImmediate(box->gameObject());
    Steps(1);
    EXPECT_FALSE(Physics::CheckSphere({3, 0, 0}, 0.1f));
    EXPECT_EQ(world->builtColliderCount(), 0u);
}

}  // namespace
}  // namespace engine::test
