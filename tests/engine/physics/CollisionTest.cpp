/*
 * Tests what happens when solids meet: who is told about it, which layer pairs ignore each other,
 * and how two materials combine into one bounce or friction. Scenes are built from the shared
 * physics fixture, usually over a ground slab, stepped for a fixed count, and then judged by
 * positions, velocities or a ContactLog. Expected values come from simple mechanics, so the
 * tolerances leave room for the solver's error.
 */
#include <algorithm>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

class CollisionTest : public PhysicsTest {
protected:
    // Ground top at y = 0.
    BoxCollider* Ground() {
        // The slab is 1 thick, so its centre sits half a unit below the surface.
        BoxCollider* g = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
        g->gameObject()->setTag("Floor");
        return g;
    }
};

TEST_F(CollisionTest, ALandingBodyAndTheGroundEachHearOfItOnce) {
    BoxCollider* ground = Ground();
    auto* groundLog = ground->gameObject()->AddComponent<ContactLog>();
    Rigidbody* ball = Ball("Ball", {0, 2, 0}, 0.5f, true);
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
    // Runs well past the landing, so a resting contact that reported again would add lines to both
    // logs.
    Steps(100);
    EXPECT_EQ(ballLog->lines, std::vector<std::string>{"hit Ground"});
    EXPECT_EQ(groundLog->lines, std::vector<std::string>{"hit Ball"});

    const Collision& c = ballLog->collisions.at(0);
    EXPECT_EQ(c.tag(), "Floor");
    EXPECT_EQ(c.collider.get(), ground);
    // The ground has no Rigidbody, so the ball is given a null body here, while the ground's own
    // record names the ball.
    EXPECT_EQ(c.rigidbody.get(), nullptr);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);  // from the ground towards the ball
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_LT(c.relativeVelocity.y, -5.0f);            // it came down at about 6 m/s
    EXPECT_GT(c.impulse.y, 0.0f);

    const Collision& g = groundLog->collisions.at(0);
    EXPECT_EQ(g.rigidbody.get(), ball);
    // Each side sees the same contact from its own viewpoint: normal and relative velocity change
    // sign between the two records.
    EXPECT_NEAR(g.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_GT(g.relativeVelocity.y, 5.0f);
}

// The layers of the two objects, the pair set to ignore, and whether the objects should then pass
// through each other.
struct LayerCase {
    int ballLayer, groundLayer;
    int ignoreA, ignoreB;  // the pair told to ignore each other
    bool passThrough;
};

class LayerMatrixTest : public CollisionTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrixTest, IgnoredLayerPairsPassThroughEachOtherWhicheverWayRound) {
    const LayerCase& c = GetParam();
    Physics::IgnoreLayerCollision(c.ignoreA, c.ignoreB);
    // A ball dropped on the ground, and two balls thrown at each other; each pair made in both
    // orders, since Bullet orders a pair's two sides by when they joined the world.
    Ground()->gameObject()->setLayer(c.groundLayer);
    Rigidbody* dropped = Ball("Dropped", {0, 1, 0}, 0.5f, true);
    dropped->gameObject()->setLayer(c.ballLayer);
    struct Throw {
        Rigidbody* left;
        Rigidbody* right;
    } throws[2];
    for (int order = 0; order < 2; ++order) {
        // The two pairs fly in separate lanes at z = 5 and z = 10, so they cannot disturb each
        // other or the dropped ball at z = 0.
        const float z = 5.0f + 5.0f * float(order);
        auto make = [&](const char* name, float x, int layer) {
            Rigidbody* rb = Ball(name, {x, 3, z});
            rb->gameObject()->setLayer(layer);
            // Balls without gravity start 4 apart and close at 8 per second, so if they collide
            // they touch after 3 / 8 = 0.375 s.
            rb->setVelocity({x < 0 ? 4.0f : -4.0f, 0, 0});
            return rb;
        };
        // Only the creation order differs between the lanes; positions, layers and speeds are the
        // same.
        if (order == 0) {
            throws[order].left = make("Left", -2, c.ballLayer);
            throws[order].right = make("Right", 2, c.groundLayer);
        } else {
            throws[order].right = make("Right", 2, c.groundLayer);
            throws[order].left = make("Left", -2, c.ballLayer);
        }
    }
    Steps(60);
    // A ball that passes the ground keeps falling; one that is held rests with its centre one
    // radius, 0.5, above the surface.
    if (c.passThrough)
        EXPECT_LT(dropped->transform()->position().y, -2.0f);
    else
        EXPECT_NEAR(dropped->transform()->position().y, 0.5f, 0.05f);
    for (const Throw& t : throws) {
        float left = t.left->transform()->position().x, right = t.right->transform()->position().x;
        // Left ending up to the right of Right means they went through each other; a collision
        // keeps their order.
        EXPECT_EQ(left > right, c.passThrough) << "left at " << left << ", right at " << right;
    }
}

// Covers the ignored pair named in either order, a layer ignoring itself, and layer 31, the top
// bit of a 32-bit mask. The false cases ignore a pair that shares at most one layer with the
// objects, so contact must remain.
INSTANTIATE_TEST_SUITE_P(Pairs, LayerMatrixTest,
                         ::testing::Values(LayerCase{8, 9, 8, 9, true}, LayerCase{8, 9, 9, 8, true},
                                           LayerCase{9, 8, 8, 9, true}, LayerCase{31, 0, 0, 31, true},
                                           LayerCase{0, 31, 31, 0, true}, LayerCase{31, 30, 30, 31, true},
                                           LayerCase{31, 31, 31, 31, true}, LayerCase{31, 31, 31, 1, false}, LayerCase{8, 9, 8, 10, false},
                                           LayerCase{31, 0, 31, 1, false}, LayerCase{0, 0, 1, 2, false}));

TEST_F(CollisionTest, StaticAndKinematicSolidsPassThroughEachOtherSilently) {
    BoxCollider* wall = Box("Wall", {0, 0, 0});
    auto* wallLog = wall->gameObject()->AddComponent<ContactLog>();
    Rigidbody* door = Ball("Door", {-3, 0, 0});
    door->isKinematic = true;
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.1 carry the door from x = -3 to 3, straight through the wall at the
        // origin. The target is set before each step, which then carries it out.
        door->MovePosition({-3 + 0.1f * float(i + 1), 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(door->transform()->position().x, 3.0f, 1e-4f);
    EXPECT_TRUE(wallLog->lines.empty());
}

// Bounce mode and bounciness for each side, with the single value the pair should end up with.
struct BounceCase {
    PhysicsMaterialCombine ballMode, groundMode;
    float ballBounce, groundBounce;
    float combined;  // expected bounciness of the pair
};

class BounceCombineTest : public CollisionTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceCombineTest, ReboundHeightFollowsTheCombinedBounciness) {
    const BounceCase& c = GetParam();
    auto groundMat = std::make_shared<PhysicsMaterial>();
    groundMat->bounciness = c.groundBounce;
    groundMat->bounceCombine = c.groundMode;
    Ground()->material = groundMat;
    auto ballMat = std::make_shared<PhysicsMaterial>();
    ballMat->bounciness = c.ballBounce;
    ballMat->bounceCombine = c.ballMode;
    const float drop = 3.0f;  // bottom of the ball above the ground, metres
    // The centre starts one radius higher, so that the bottom of the ball falls exactly the drop
    // distance.
    Rigidbody* ball = Ball("Ball", {0, drop + 0.5f, 0}, 0.5f, true);
    ball->GetComponent<SphereCollider>()->material = ballMat;

    bool bounced = false;
    float peak = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        float y = ball->transform()->position().y - 0.5f;
        // The peak counts only after the ball has moved upwards, otherwise the starting height of
        // 3 would win. The 0.5 threshold ignores small jitter while resting.
        if (ball->velocity().y > 0.5f) bounced = true;
        if (bounced) peak = std::max(peak, y);
    }
    // Rebound height is e² times the drop.
    EXPECT_NEAR(peak, c.combined * c.combined * drop, 0.15f * drop + 0.02f);
    // The table holds combined values of 0 or at least 0.5, so 0.2 separates them. At 0.5 the peak
    // should be 0.25 * 3 = 0.75; at 0 the ball must never count as bounced.
    EXPECT_EQ(bounced, c.combined > 0.2f);
}

using C = PhysicsMaterialCombine;
// When the modes differ, one of them decides for the pair: Minimum, Multiply and Maximum each win
// over Average, and Maximum wins over Minimum. With 1 and 0.5, Multiply gives 0.5 where Average
// would give 0.75.
INSTANTIATE_TEST_SUITE_P(Modes, BounceCombineTest,
                         ::testing::Values(BounceCase{C::Average, C::Average, 1.0f, 0.0f, 0.5f},
                                           BounceCase{C::Minimum, C::Average, 1.0f, 0.0f, 0.0f},
                                           BounceCase{C::Multiply, C::Average, 1.0f, 0.5f, 0.5f},
                                           BounceCase{C::Maximum, C::Average, 1.0f, 0.0f, 1.0f},
                                           BounceCase{C::Average, C::Maximum, 0.0f, 0.8f, 0.8f},
                                           BounceCase{C::Minimum, C::Maximum, 0.9f, 0.1f, 0.9f}));

TEST_F(CollisionTest, FrictionCombinesLikeBounciness) {
    auto ice = std::make_shared<PhysicsMaterial>();
    ice->dynamicFriction = ice->staticFriction = 0;
    ice->frictionCombine = PhysicsMaterialCombine::Minimum;
    Ground()->material = ice;
    auto* slider = Box("Slider", {0, 0.5f, 0});
    auto* rb = slider->gameObject()->AddComponent<Rigidbody>();
    // Keeps the box flat, so friction slows it down instead of tipping it over.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    rb->setVelocity({3, 0, 0});
    Steps(25);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 0.05f);  // on ice it keeps going

    // The ground holds this same shared material, so editing it in place must take effect without
    // assigning it again.
    ice->frictionCombine = PhysicsMaterialCombine::Average;  // (0 + 0.6) / 2: it stops
    // Back to x = 0 with the same speed, so the final x is the stopping distance itself.
    rb->transform()->setPosition({0, 0.5f, 0});
    rb->setVelocity({3, 0, 0});
    Steps(100);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 0.05f);
    // v² / (2 μ g) with μ = 0.3: about 1.5 m
    EXPECT_NEAR(rb->transform()->position().x, 9.0f / (2 * 0.3f * 9.81f), 0.3f);
}

TEST_F(CollisionTest, AMaterialChangedUnderARestingBodyTakesEffect) {
    BoxCollider* slope = Box("Slope", {0, 0, 0}, {20, 1, 20});
    slope->transform()->setEulerAngles({0, 0, 20});  // tan 20° = 0.36 < 0.6: friction holds
    // With both half thicknesses at 0.5, the centres touch at 1 / cos 20° = 1.06 vertically, so
    // the crate starts slightly above the slope and settles onto it.
    auto* crate = Box("Crate", {0, 1.2f, 0});
    crate->transform()->setEulerAngles({0, 0, 20});
    auto* rb = crate->gameObject()->AddComponent<Rigidbody>();
    Steps(150);
    Vec3 rest = rb->transform()->position();
    Steps(20);
    // First proves the crate is really at rest, so the later movement can be put down to the
    // material.
    EXPECT_LT(glm::length(rb->transform()->position() - rest), 0.01f);
    auto ice = std::make_shared<PhysicsMaterial>();
    ice->dynamicFriction = ice->staticFriction = 0;
    ice->frictionCombine = PhysicsMaterialCombine::Minimum;
    // Only the crate's material changes; its Minimum mode with friction 0 has to remove the grip
    // of the untouched slope.
    crate->material = ice;
    Steps(20);
    EXPECT_GT(glm::length(rb->transform()->position() - rest), 0.2f);
}

}  // namespace
}  // namespace engine::test
