/*
 * Checks how a Rigidbody moves: gravity, forces, constraints, drag, kinematic control,
 * interpolation, sleeping and bodies built from child colliders. A test sets fields or queues
 * forces on the component, advances the world, then reads the result from the body or its
 * transform. One step is 0.02 s, so 50 steps make a second, and most expected numbers come from
 * that. Tests that need rendered frames call engine.Frame instead, where frames and steps do not
 * line up. Transforms written by code count as input for the next step, so the order of writing,
 * stepping and reading matters.
 */
#include "PhysicsFixture.h"

namespace engine::test {
namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FallsUnderGravityUnlessGravityIsOff) {
    Rigidbody* falling = Ball("Falling", {0, 10, 0}, 0.5f, true);
    Rigidbody* floating = Ball("Floating", {5, 10, 0}, 0.5f, false);
    Steps(50);  // one second
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
    // Free fall covers 0.5 * 9.81 = 4.9 m in the first second; the bound of 4.8 leaves a little
    // room.
    EXPECT_LT(falling->transform()->position().y, 10 - 4.8f);
    // Compared exactly: with gravity off nothing may add even a rounding error.
    EXPECT_EQ(floating->velocity(), Vec3(0.0f));
    EXPECT_EQ(floating->transform()->position(), Vec3(5, 10, 0));

    Physics::setGravity({0, 0, 0});
    Steps(1);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);  // no more pull
}

struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one step, for (10, 0, 0) on 2 kg
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsItsModeSays) {
    Rigidbody* rb = Ball("Ball", {0, 0, 0});
    rb->mass = 2;
    rb->AddForce({10, 0, 0}, GetParam().mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
    Steps(1);  // forces last one step; the body coasts on
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
}

// Force is divided by mass and lasts one step: 10 / 2 * 0.02 = 0.1. Acceleration skips the mass:
// 0.2. Impulse skips the time: 5. VelocityChange skips both: 10.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 10.0f / 2 * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, 10.0f / 2}, ForceCase{ForceMode::VelocityChange, 10.0f}));

TEST_F(RigidbodyTest, FrozenPositionAxesStayExactlyWhereTheyWere) {
    for (int axis = 0; axis < 3; ++axis) {
        // The balls stand 10 m apart so that they cannot touch each other.
        Rigidbody* rb = Ball("Ball" + std::to_string(axis), {float(axis) * 10, 3, 0}, 0.5f, true);
        // 2u << axis gives 2, 4 and 8, the position flags for X, Y and Z.
        rb->constraints = RigidbodyConstraints(2u << axis);
        // The push and the set velocity both have a part along the frozen axis, and so does
        // gravity when that axis is Y. None of them may move it.
        rb->AddForce({4, 4, 4}, ForceMode::VelocityChange);
        rb->setVelocity({1, 2, 3});
        Steps(20);
        Vec3 start(float(axis) * 10, 3, 0), now = rb->transform()->position();
        for (int a = 0; a < 3; ++a) {
            if (a == axis)
                EXPECT_EQ(now[a], start[a]) << "axis " << axis;
            else
                EXPECT_NE(now[a], start[a]) << "axis " << axis << " moves along " << a;
        }
        EXPECT_EQ(rb->velocity()[axis], 0.0f);
    }
}

TEST_F(RigidbodyTest, FrozenRotationResistsTorqueAndOffCentreHits) {
    Rigidbody* rb = Ball("Spinner", {0, 0, 0});
    // Starting from a turned pose means that a rotation reset to identity would be noticed.
    Quat start = math::Euler({0, 30, 0});
    rb->transform()->setRotation(start);
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    rb->AddTorque({5, 5, 5}, ForceMode::Impulse);
    // The push acts at (1, 1, 0), off the centre, so it carries a torque of cross((1, 1, 0), (0,
    // 0, 10)) = (10, -10, 0) that the constraint has to absorb.
    rb->AddForceAtPosition({0, 0, 10}, {1, 1, 0}, ForceMode::Impulse);
    Steps(10);
    EXPECT_EQ(rb->transform()->rotation(), rb->rotation());
    EXPECT_LT(math::Angle(rb->transform()->rotation(), start), 1e-3f);
    EXPECT_GT(rb->transform()->position().z, 1.0f);  // the push itself still moves it
}

TEST_F(RigidbodyTest, ConstraintsCanBeCombinedAndReleasedAtRunTime) {
    Rigidbody* rb = Ball("Hero", {0, 2, 0}, 0.5f, true);
    rb->constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY;
    Steps(10);
    EXPECT_EQ(rb->transform()->position().y, 2.0f);
    // Clearing one flag from the current value keeps the rotation flags, which the next check
    // confirms.
    rb->constraints = rb->constraints & ~RigidbodyConstraints::FreezePositionY;  // jump: release vertical only
    EXPECT_TRUE(HasAny(rb->constraints, RigidbodyConstraints::FreezeRotationX));
    Steps(10);
    // Ten steps of free fall drop it about 0.2 m.
    EXPECT_LT(rb->transform()->position().y, 1.9f);
}

TEST_F(RigidbodyTest, ExplosionForceFallsOffLinearlyToNothingAtItsRadius) {
    Rigidbody* near = Ball("Near", {1, 0, 0});
    Rigidbody* mid = Ball("Mid", {0, 0, 3});
    Rigidbody* far = Ball("Far", {-5, 0, 0});
    Steps(1);
    for (Rigidbody* rb : {near, mid, far}) rb->AddExplosionForce(10, {0, 0, 0}, 4, 0, ForceMode::Impulse);
    Steps(1);
    // The push shrinks with distance / radius: 7.5 at 1 m and 2.5 at 3 m. The far ball is 5 m out,
    // beyond the radius of 4, and gets nothing.
    EXPECT_NEAR(near->velocity().x, 10 * (1 - 1.0f / 4), 1e-3f);  // away from the centre
    EXPECT_NEAR(mid->velocity().z, 10 * (1 - 3.0f / 4), 1e-3f);
    EXPECT_EQ(far->velocity(), Vec3(0.0f));

    far->AddExplosionForce(10, {0, 0, 0}, 0, 0, ForceMode::Impulse);  // radius 0: no falloff
    Steps(1);
    EXPECT_NEAR(far->velocity().x, -10.0f, 1e-3f);
}

TEST_F(RigidbodyTest, DragSlowsTheBodyEachStep) {
    Rigidbody* rb = Ball("Ball", {0, 0, 0});
    rb->drag = 1;
    rb->setVelocity({10, 0, 0});
    Steps(1);
    // Drag divides the speed by 1 + drag * step: 10 / 1.02 = 9.804. The tolerance is tight enough
    // to reject 10 * (1 - 0.02) = 9.8.
    EXPECT_NEAR(rb->velocity().x, 10 / (1 + 1 * 0.02f), 1e-3f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    Rigidbody* rb = Ball("Ball", {0, 0, 0});
    rb->setVelocity({1, 0, 0});
    Steps(1);
    rb->transform()->setPosition({100, 0, 0});
    Steps(1);
    // The step after the teleport still applies the old velocity: 100 + 1 * 0.02.
    EXPECT_NEAR(rb->transform()->position().x, 100.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
    EXPECT_TRUE(Physics::CheckSphere({100.02f, 0, 0}, 0.1f));
}

TEST_F(RigidbodyTest, AKinematicBodyPushesWhenMovedButNotWhenTeleported) {
    Rigidbody* pusher = Ball("Pusher", {0, 0, 0});
    pusher->isKinematic = true;
    Rigidbody* target = Ball("Target", {1.2f, 0, 0});
    Steps(1);
    for (int i = 0; i < 10; ++i) {
        // MovePosition covers 0.1 m in a 0.02 s step, which gives the kinematic body a speed of 5
        // m/s to pass on in contacts.
        pusher->MovePosition({0.1f * float(i + 1), 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 1.0f, 1e-4f);
    EXPECT_GT(target->transform()->position().x, 1.5f);
    EXPECT_GT(target->velocity().x, 1.0f);

    Rigidbody* still = Ball("Still", {10, 0, 0});
    pusher->transform()->setPosition({9.5f, 0, 0});  // lands inside it, without speed
    Steps(1);
    // A swept move over that jump would have hit it at (9.5 - 1) / 0.02 = 425 m/s.
    EXPECT_LT(glm::length(still->velocity()), 5.0f);
    // Overlapping another body does not shift a kinematic one, so the position matches exactly.
    EXPECT_EQ(pusher->transform()->position(), Vec3(9.5f, 0, 0));
}

TEST_F(RigidbodyTest, SwitchingToKinematicHoldsItWhereItIsUntilReleased) {
    Rigidbody* hero = Ball("Hero", {0, 10, 0}, 0.5f, true);
    Steps(20);
    float y = hero->transform()->position().y;
    hero->isKinematic = true;
    Steps(20);
    // Exact equality: neither gravity nor the speed it had while falling may move it while
    // kinematic.
    EXPECT_EQ(hero->transform()->position().y, y);
    for (int i = 0; i < 10; ++i) {  // a tween carries it to the strike spot
        hero->transform()->Translate({0.5f, 0, 0}, true);
        Steps(1);
    }
    EXPECT_NEAR(hero->transform()->position().x, 5.0f, 1e-4f);
    hero->isKinematic = false;
    Steps(10);
    // The tween moved at 0.5 m per step, or 25 m/s. None of that may remain as sideways speed
    // after release.
    EXPECT_NEAR(hero->transform()->position().x, 5.0f, 1e-3f);
    EXPECT_LT(hero->transform()->position().y, y - 0.1f);
    EXPECT_LT(hero->velocity().y, -1.0f);
}

TEST_F(RigidbodyTest, InterpolationSmoothsTheTransformBetweenSteps) {
    Rigidbody* plain = Ball("Plain", {0, 0, 0});
    Rigidbody* smooth = Ball("Smooth", {0, 0, 10});
    smooth->interpolation = RigidbodyInterpolation::Interpolate;
    plain->setVelocity({6, 0, 0});
    smooth->setVelocity({6, 0, 0});
    std::vector<float> plainMoves, smoothMoves;
    float plainX = 0, smoothX = 0;
    // 60 frames of 1/60 s span 50 steps, so about ten frames pass without a step. In those the
    // plain body stands still and the interpolated one must keep moving.
    for (int f = 0; f < 60; ++f) {
        engine.Frame(1.0f / 60);
        plainMoves.push_back(plain->transform()->position().x - plainX);
        smoothMoves.push_back(smooth->transform()->position().x - smoothX);
        plainX = plain->transform()->position().x;
        smoothX = smooth->transform()->position().x;
    }
    // Plain jumps a whole step (0.12) or not at all; smooth moves about 6/60 every frame.
    EXPECT_TRUE(std::count_if(plainMoves.begin() + 2, plainMoves.end(), [](float d) { return d < 0.01f; }) >= 8);  // 60 frames, 50 steps
    // The first frames are left out while the motion gets going. After that a frame that stood
    // still would be 0.1 off and fail.
    for (size_t i = 3; i < smoothMoves.size(); ++i) EXPECT_NEAR(smoothMoves[i], 0.1f, 0.021f) << "frame " << i;
    EXPECT_NEAR(smooth->position().x, plain->position().x, 1e-4f);  // the simulation itself is the same
}

// A controller that turns its character every frame while physics moves it.
class Turner : public Component {
public:
    // Writes the transform on each frame at 90 degrees a second. The turn must be accepted without
    // being treated as a teleport that restarts the interpolated movement.
    void Update() override { transform()->Rotate({0, 90 * Time::deltaTime(), 0}); }
};

TEST_F(RigidbodyTest, TurningAnInterpolatedBodyFromCodeKeepsItsProgress) {
    Rigidbody* rb = Ball("Hero", {0, 0, 0});
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    // Physics may not turn the body, so the final 90 degrees come from Turner alone.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    rb->gameObject()->AddComponent<Turner>();
    rb->setVelocity({6, 0, 0});
    float lastX = 0;
    for (int f = 0; f < 60; ++f) {
        engine.Frame(1.0f / 60);
        float x = rb->transform()->position().x;
        if (f >= 3) EXPECT_NEAR(x - lastX, 0.1f, 0.021f) << "frame " << f;  // still smooth
        lastX = x;
    }
    EXPECT_NEAR(rb->position().x, 6.0f, 0.13f);  // within a step of the true distance
    // One second at 90 degrees a second; a single frame is 1.5 degrees, within the tolerance.
    EXPECT_NEAR(rb->transform()->eulerAngles().y, 90.0f, 2.0f);
}

TEST_F(RigidbodyTest, FollowsAParentThatCodeMoves) {
    GameObject* platform = Object("Platform", {0, 0, 0});
    Rigidbody* rider = Ball("Rider", {0, 1, 0});
    rider->transform()->SetParent(platform->transform(), true);
    Steps(1);
    for (int i = 0; i < 10; ++i) {
        // The platform has no collider, so the rider can follow it through the parent link alone.
        // Each step has to carry the new world position into the body: 10 * 0.1 = 1 m.
        platform->transform()->Translate({0.1f, 0, 0}, true);
        Steps(1);
    }
    EXPECT_NEAR(rider->transform()->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rider->position().x, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ABadMassIsReportedOnceAndTreatedAsOneKilogram) {
    LogCapture log;
    Rigidbody* rb = Ball("Crate", {0, 0, 0});
    rb->mass = 0;
    rb->AddForce({1, 0, 0}, ForceMode::Impulse);
    Steps(3);
    // Three steps ran with the bad mass, yet the warning appears once.
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"Rigidbody on 'Crate' has mass 0.000000; using 1 kg"});
    // An impulse of 1 on the substitute mass of 1 kg gives 1 m/s.
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ARestingBodySleepsAndAPushWakesIt) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* rb = Ball("Ball", {0, 0.5f, 0}, 0.5f, true);
    Steps(200);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_FALSE(rb->IsSleeping());
    // One step at nearly 5 m/s lifts the ball about 0.1 m, from 0.5 to roughly 0.6.
    EXPECT_GT(rb->transform()->position().y, 0.55f);
}

TEST_F(RigidbodyTest, ChildCollidersMakeOneBodyWhoseHitsNameTheBody) {
    GameObject* root = Object("Car", {0, 0, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* chassis = Object("Chassis", {0, 0, 0}, root->transform())->AddComponent<BoxCollider>();
    chassis->size = {2, 1, 4};
    auto* roof = Object("Roof", {0, 1, 0}, root->transform())->AddComponent<BoxCollider>();
    rb->setVelocity({0, 0, 1});
    Steps(50);
    EXPECT_NEAR(roof->transform()->position().z, 1.0f, 1e-3f);  // the children ride along
    RaycastHit hit;
    // The car has moved 1 m along z, so the ray comes down over the roof and meets its top before
    // the chassis.
    ASSERT_TRUE(Physics::Raycast({0, 5, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), roof);
    EXPECT_EQ(hit.rigidbody.get(), rb);
    // With a body involved, the hit's transform is the body's, while the collider is still the
    // child that was struck.
    EXPECT_EQ(hit.transform.get(), root->transform());
    EXPECT_EQ(roof->attachedRigidbody(), rb);
    EXPECT_GT(rb->worldCenterOfMass().y, 0.0f);  // the roof lifts the centre of mass
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsCollidersStatic) {
    // Held through a Ref because the component is destroyed below; the Ref then reads as empty,
    // where a raw pointer would dangle.
    Ref<Rigidbody> rb(Ball("Ball", {0, 0, 0}));
    rb->setVelocity({1, 0, 0});
    Steps(10);
    engine.Destroy(rb.get());
    Steps(5);
    EXPECT_FALSE(rb);
    EXPECT_TRUE(Physics::CheckSphere({0.2f, 0, 0}, 0.1f));
    // The body is gone from the world but its collider stays built, where the body left it at x =
    // 0.2.
    EXPECT_EQ(world->bodyCount(), 0u);
    EXPECT_EQ(world->builtColliderCount(), 1u);
}

}  // namespace
}  // namespace engine::test
