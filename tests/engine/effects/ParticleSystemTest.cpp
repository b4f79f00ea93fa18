/*
 * Simulates particle systems in whole engine frames and checks emission counts, ages, motion, play
 * state and start shapes. The fixture makes a quiet emitter with known settings, a test changes
 * what it needs and runs some seconds, and the results are read from the particle list. At the
 * default rate of 8 per second and 8 frames per second, one particle is born per frame, so counts
 * can be worked out by hand. The last tests cover the start shapes with one parameterised test and
 * then the loading of a system from scene text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/EffectsModule.h"
#include "engine/effects/EffectsWorld.h"
#include "engine/effects/ParticleSystem.h"

using namespace engine;

namespace {

// Frames of 1/8 s: exact in binary, so emission counts are exact.
constexpr float kStep = 0.125f;

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEffectsTypes();
        InstallEffects(engine);
    }
    // A still emitter: no speed, long lives, emitting from a point.
    ParticleSystem* Make(const std::string& name = "Fx", bool play = true) {
        // The object is set up first and activated only at the end, so playOnAwake and the other
        // fields already have their values when the system wakes. Activating earlier would let it
        // start with the defaults.
        GameObject* go = engine.CreateGameObject(name, nullptr, nullptr, true);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = play;
        ps->shape = ParticleShape::Point;
        ps->startSpeed = 0;
        // Far longer than any test runs, so particles die only in tests that shorten this.
        ps->startLifetime = 100;
        ps->emissionRate = 8;
        engine.Activate(go);
        return ps;
    }
    void Run(float seconds) {
        // Rounds to the nearest whole number of frames, so a float quotient just below an integer
        // does not lose a frame. Run(0.625f), for example, is 5 frames.
        for (int i = 0, n = int(std::lround(seconds / kStep)); i < n; ++i) engine.Frame(kStep);
    }
    Engine engine;
};

}  // namespace

// 8 frames give 8 particles, and 4 more give 12.
TEST_F(Particles, EmitsAtItsRateWhilePlayingOnAwake) {
    ParticleSystem* ps = Make();
    EXPECT_TRUE(ps->isPlaying());
    Run(1.0f);
    EXPECT_EQ(ps->particleCount(), 8);
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST_F(Particles, StopEndsEmissionButLetsLiveParticlesFinish) {
    ParticleSystem* ps = Make();
    // Changed before the first frame, so each particle emitted here gets the shorter life.
    ps->startLifetime = 1.0f;
    Run(0.5f);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_EQ(ps->particleCount(), 4);
    Run(0.625f);  // the first particle, born at the end of frame 1, has now lived 1 s
    EXPECT_EQ(ps->particleCount(), 3) << "no new particles, the old ones age out";
    Run(1.0f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

// In contrast to a plain Stop, this leaves nothing to age out, so the system is no longer alive
// without another frame.
TEST_F(Particles, StopAndClearRemovesEveryParticleAtOnce) {
    ParticleSystem* ps = Make();
    Run(0.5f);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, PlayWhilePlayingDoesNotRestartTheCycle) {
    ParticleSystem* ps = Make();
    // Long enough that the cycle time does not wrap within the 2 s measured here. A restart by the
    // second Play would leave time() at 1 instead of 2.
    ps->duration = 10;
    Run(1.0f);
    ps->Play();  // a caller that plays every physics step while a button is held
    Run(1.0f);
    EXPECT_FLOAT_EQ(ps->time(), 2.0f);
    EXPECT_EQ(ps->particleCount(), 16);
}

// Emission ends after 1 s, but particles born in the last half second are still alive then. The
// youngest reaches its 0.5 s of life during the next 4 frames, and only then does isPlaying turn
// false.
TEST_F(Particles, NonLoopingSystemStopsEmittingAfterItsDurationAndStopsPlayingWhenEmpty) {
    ParticleSystem* ps = Make();
    ps->looping = false;
    ps->duration = 1.0f;
    ps->startLifetime = 0.5f;
    Run(1.0f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "still playing while its last particles live";
    EXPECT_GT(ps->particleCount(), 0);
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

// The first 4 frames are used up by the delay, so of the 8 frames run only the last 4 emit.
TEST_F(Particles, StartDelayHoldsTheFirstEmission) {
    ParticleSystem* ps = Make();
    ps->startDelay = 0.5f;
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 4);
}

// Emit bypasses the play state: it adds particles without starting the system, and the frames
// still move them. At speed 2 for 0.5 s they travel 1 unit.
TEST_F(Particles, EmitWorksWhenNotPlayingAndTheParticlesSimulate) {
    ParticleSystem* ps = Make("Dust", false);
    ps->startSpeed = 2;
    ps->Emit(30);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 30);
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 30);
    EXPECT_NEAR(ps->particles()[0].position.z, 1.0f, 1e-4f) << "moves along the shape's +Z at its start speed";
}

TEST_F(Particles, EmitWithParamsPlacesOneParticleAndTakesTheRestFromTheSystem) {
    ParticleSystem* ps = Make("Tracks", false);
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->startSize = 0.3f;
    ps->startColor = {0.2f, 0.2f, 0.2f, 1};
    ps->startLifetime = 12;
    // Only position and rotation are set here, so size, colour and lifetime must come from the
    // system's start values. No frame runs before the checks, which is why the full 12 s of life
    // remain.
    EmitParams e;
    e.position = Vec3(4, 0.0085f, -2);
    e.rotation3D = Vec3(0, 90, 0);
    ps->Emit(e, 1);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    EXPECT_EQ(p.position, Vec3(4, 0.0085f, -2));
    EXPECT_EQ(p.rotation3D, Vec3(0, 90, 0));
    EXPECT_FLOAT_EQ(p.startSize, 0.3f);
    EXPECT_EQ(p.startColor, (Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_FLOAT_EQ(p.remainingLifetime, 12.0f);
}

TEST_F(Particles, GravityModifierPullsTowardsWorldDown) {
    ParticleSystem* ps = Make("Drop", false);
    ps->gravityModifier = 1;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->Emit(1);
    Run(1.0f);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-4f);
    // Semi-implicit steps of 1/8 s: y = -g * dt² * (1 + 2 + ... + 8).
    EXPECT_NEAR(p.position.y, -9.81f * kStep * kStep * 36.0f, 1e-3f);
}

// Both emitters stand at x = 1 when they emit and then move to x = 5. The world particle keeps the
// place where it was born, while the local one is stored relative to its emitter and so moves
// along with it.
TEST_F(Particles, WorldParticlesStayBehindWhileLocalOnesFollowTheEmitter) {
    ParticleSystem* world = Make("World", false);
    world->simulationSpace = ParticleSimulationSpace::World;
    ParticleSystem* local = Make("Local", false);
    world->transform()->setPosition({1, 0, 0});
    local->transform()->setPosition({1, 0, 0});
    world->Emit(1);
    local->Emit(1);
    world->transform()->setPosition({5, 0, 0});
    local->transform()->setPosition({5, 0, 0});
    Run(kStep);
    EXPECT_EQ(world->WorldPosition(world->particles()[0]), Vec3(1, 0, 0));
    EXPECT_EQ(local->WorldPosition(local->particles()[0]), Vec3(5, 0, 0));
}

// The cap holds for both ways of emitting: the burst of 20 is cut to 5, and the steady rate adds
// nothing over the next second because no particle dies to make room.
TEST_F(Particles, MaxParticlesCapsEmission) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 5;
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 5);
    Run(1.0f);
    EXPECT_EQ(ps->particleCount(), 5);
}

// Halfway through a life of 1 s, alpha has gone from 1 to 0.5, and the size multiplier, which runs
// from 1 to 0, has halved the size.
TEST_F(Particles, ColourAndSizeFollowTheLifetimeSettings) {
    ParticleSystem* ps = Make("Fade", false);
    ps->startLifetime = 1;
    ps->colorOverLifetime = true;
    ps->colorGradient = Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    ps->endSizeMultiplier = 0;
    ps->Emit(1);
    Run(0.5f);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(p.size, 0.5f, 1e-5f);
}

// Both systems see the same 8 frames. The scaled one gets no time from them and emits nothing,
// while the unscaled one emits its usual 8.
TEST_F(Particles, TimeScaleZeroFreezesScaledSystemsButNotUnscaledOnes) {
    ParticleSystem* scaled = Make("Scaled");
    ParticleSystem* unscaled = Make("Unscaled");
    unscaled->useUnscaledTime = true;
    Time::setTimeScale(0);
    Run(1.0f);
    EXPECT_EQ(scaled->particleCount(), 0);
    EXPECT_EQ(unscaled->particleCount(), 8);
}

// Hiding clears the particles at once and stops play. Showing the object starts it again through
// playOnAwake, and the final 4 particles come from the last 4 frames alone, with nothing carried
// over or made up for the hidden time.
TEST_F(Particles, HidingTheObjectClearsItAndShowingItPlaysAgain) {
    ParticleSystem* ps = Make();
    Run(0.5f);
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 0) << "a hidden system is not simulated";
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 4);
}

// Play and Stop reach child systems by default. Passing false limits the call to the system
// itself, so the trail stays stopped the second time.
TEST_F(Particles, PlayAndStopReachChildSystems) {
    ParticleSystem* parent = Make("Follower", false);
    GameObject* child = engine.CreateGameObject("Trail", parent->transform());
    auto* trail = child->AddComponent<ParticleSystem>();
    trail->playOnAwake = false;
    parent->Play();
    EXPECT_TRUE(trail->isPlaying());
    parent->Stop();
    EXPECT_FALSE(trail->isPlaying());
    parent->Play(false);
    EXPECT_FALSE(trail->isPlaying());
}

TEST_F(Particles, DestroyedSystemsLeaveTheEffectsService) {
    ParticleSystem* a = Make("A");
    Make("B");
    EXPECT_EQ(EffectsWorld::Of(engine).particleSystems().size(), 2u);
    engine.Destroy(a->gameObject());
    // Runs one frame between the Destroy call and the query, so that the destruction has been
    // carried out before the list is read.
    Run(kStep);
    auto left = EffectsWorld::Of(engine).particleSystems();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->name(), "B");
}

// Every shape keeps its start points and directions inside its volume and angle.
struct ShapeCase {
    ParticleShape shape;
    const char* name;
};
// Joins the particle fixture with a test parameter, so the shape test can use the same Make helper
// as the tests above.
class ParticleShapes : public Particles, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ParticleShapes, StartPointsAndDirectionsStayInsideTheShape) {
    ParticleSystem* ps = Make("Shape", false);
    ps->shape = GetParam().shape;
    ps->shapeRadius = 2;
    ps->shapeAngle = 30;
    ps->shapeBox = {1, 2, 3};
    // With a speed of 1 the start velocity equals the direction and has unit length, so the checks
    // below can treat it as a direction.
    ps->startSpeed = 1;
    // Must be raised before Emit, which stops at this cap.
    ps->maxParticles = 500;
    ps->Emit(500);
    // Slack for float rounding at the edge of a shape.
    const float eps = 1e-4f;
    for (const Particle& p : ps->particles()) {
        const Vec3& x = p.position;
        const Vec3 d = p.velocity;
        ASSERT_NEAR(glm::length(d), 1.0f, 1e-4f);
        switch (ps->shape) {
            case ParticleShape::Point: ASSERT_EQ(x, Vec3(0.0f)); break;
            case ParticleShape::Sphere: ASSERT_LE(glm::length(x), 2 + eps); break;
            case ParticleShape::Hemisphere:
                ASSERT_LE(glm::length(x), 2 + eps);
                ASSERT_GE(x.z, -eps);
                break;
            // A cone starts from a flat disc of radius 2 at z = 0, and its directions lean at most
            // 30° from +Z.
            case ParticleShape::Cone:
                ASSERT_LE(std::hypot(x.x, x.y), 2 + eps);
                ASSERT_EQ(x.z, 0.0f);
                ASSERT_LE(math::Angle(math::kForward, d), 30.0f + 1e-2f);
                break;
            // shapeBox holds full edge lengths around the centre, so the sides 1, 2 and 3 allow
            // 0.5, 1 and 1.5 to either side.
            case ParticleShape::Box:
                ASSERT_LE(std::abs(x.x), 0.5f + eps);
                ASSERT_LE(std::abs(x.y), 1.0f + eps);
                ASSERT_LE(std::abs(x.z), 1.5f + eps);
                break;
            // Only the direction's z is held to 0 here, which means that particles leave within
            // the circle's plane.
            case ParticleShape::Circle:
                ASSERT_LE(std::hypot(x.x, x.y), 2 + eps);
                ASSERT_NEAR(d.z, 0.0f, eps);
                break;
        }
    }
}

// The last argument turns each case into a readable test name. GoogleTest needs these to be unique
// and free of spaces, which the shape names are.
INSTANTIATE_TEST_SUITE_P(All, ParticleShapes,
                         ::testing::Values(ShapeCase{ParticleShape::Point, "Point"}, ShapeCase{ParticleShape::Sphere, "Sphere"},
                                           ShapeCase{ParticleShape::Hemisphere, "Hemisphere"},
                                           ShapeCase{ParticleShape::Cone, "Cone"}, ShapeCase{ParticleShape::Box, "Box"},
                                           ShapeCase{ParticleShape::Circle, "Circle"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Particles, DesignerFieldsLoadFromAScene) {
    // The scene loader needs the content types as well as the effects types that the fixture
    // registers.
    RegisterContentTypes();
    // Enum values are written by name, and the gradient has alpha keys only. The emission rate of
    // 0 leaves the Emit call below as the only source of particles.
    const char* yaml = R"(
objects:
  - name: Splash
    components:
      - type: ParticleSystem
        looping: false
        duration: 0.5
        startSpeed: 3
        startSpeedMax: 6
        simulationSpace: World
        shape: Hemisphere
        emissionRate: 0
        colorOverLifetime: true
        colorGradient:
          alphaKeys:
            - { alpha: 1, time: 0 }
            - { alpha: 0, time: 1 }
)";
    Scene* s = Content::LoadSceneFromString(engine, yaml, "Fx");
    auto* ps = s->roots()[0]->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    EXPECT_FALSE(ps->looping);
    EXPECT_FLOAT_EQ(ps->startSpeedMax, 6.0f);
    EXPECT_EQ(ps->simulationSpace, ParticleSimulationSpace::World);
    EXPECT_EQ(ps->shape, ParticleShape::Hemisphere);
    // Halfway between alpha 1 at time 0 and alpha 0 at time 1, which shows that both nested keys
    // were read.
    EXPECT_FLOAT_EQ(ps->colorGradient.Evaluate(0.5f).a, 0.5f);
    ps->Emit(50);
    for (const Particle& p : ps->particles()) {
        // Each particle's speed must lie between startSpeed and startSpeedMax. No frame has run
        // since Emit, so the velocity is still the one given at birth.
        float speed = glm::length(p.velocity);
        ASSERT_GE(speed, 3.0f - 1e-4f);
        ASSERT_LE(speed, 6.0f + 1e-4f);
    }
}
