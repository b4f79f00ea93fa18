// The spray level's small helpers on tiny scenes: the keyboard stream, the nozzle and lamp that
// follow the game manager's aim point, and a layout marker that removes itself.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/effects/EffectsModule.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsModule.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"

using namespace engine;
using namespace game;

namespace {

// Checks small aiming and set-up components by loading a scene from YAML, stepping it in 0.02 s
// frames and reading directions, particle states and log lines. Load already runs one frame, so a
// test sees the scene after its components have had a first update. Key presses are fed to the
// static Input and take effect on the next frame, which is why each feed is followed by one.
constexpr float kStep = 0.02f;

class AimHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        GameManager::ResetInstance();
        InstallPhysics(engine);
        InstallEffects(engine);
        InstallInput(engine);
    }
    // Input is static and outlives the fixture's engine. A test that ends with Space still down
    // would otherwise hand the held key to the next one.
    void TearDown() override { Input::FeedReleaseAll(); }
    void Load(const std::string& yaml) {
        Content::LoadSceneFromString(engine, yaml, "Aim", "aim.yaml");
        engine.Frame(kStep);
    }
    Vec3 Forward(const char* name) { return engine.Find(name)->transform()->forward(); }
    Engine engine;
};

// A manager whose aim point sits up and to the right of two turners at the origin.
const std::string kTurners = R"(objects:
  - name: Managers
    components: [{type: GameManager, lookAtPos: Point}]
  - name: Point
    position: [3, 4, 0]
  - name: Nozzle
    components: [{type: GunLookAt}]
  - name: Lamp
    components: [{type: LookAtRotation}]
)";

TEST_F(AimHelpers, TheNozzleAndTheLampFaceTheAimPointAndFollowItWhenItMoves) {
    Load(kTurners);
    for (const char* name : {"Nozzle", "Lamp"}) {
        // The dot product of two unit vectors is 1 when they agree; a tolerance of 1e-4 allows
        // less than one degree between them. The expected direction is (0.6, 0.8, 0).
        EXPECT_NEAR(glm::dot(Forward(name), glm::normalize(Vec3(3, 4, 0))), 1.0f, 1e-4f) << name;
        // Facing the point could also be met upside down. Pitched up about 53 degrees and upright,
        // up().y is 0.6.
        EXPECT_GT(engine.Find(name)->transform()->up().y, 0.0f) << name << " stays upright";
    }
    // Moved right behind both turners, so a single frame has to bring them all the way round, with
    // no easing.
    engine.Find("Point")->transform()->setPosition({0, 0, -5});
    engine.Frame(kStep);
    for (const char* name : {"Nozzle", "Lamp"}) EXPECT_NEAR(Forward(name).z, -1.0f, 1e-4f) << name;
}

TEST_F(AimHelpers, WithoutAnAimPointEachSaysSoOnceAndStaysAsItIs) {
    // Opened before Load, whose own frame may already log the warnings.
    LogCapture log;
    Load(R"(objects:
  - name: Managers
    components: [{type: GameManager}]
  - name: Nozzle
    components: [{type: GunLookAt}]
  - name: Lamp
    components: [{type: LookAtRotation}]
)");
    // One more frame with the aim point still unset, which would raise the count if the warning
    // came every frame.
    engine.Frame(kStep);
    int said = 0;
    // Each matching line adds 1, so the nozzle and the lamp saying it once each make 2.
    for (const std::string& l : log.Texts(LogLevel::Warning)) said += l.find("lookAtPos is not set") != std::string::npos;
    EXPECT_EQ(said, 2);
    EXPECT_NEAR(Forward("Nozzle").z, 1.0f, 1e-6f);
}

TEST_F(AimHelpers, ALayoutMarkerIsGoneOnceTheSceneIsUp) {
    Load(R"(objects:
  - name: Start
    children:
      - name: Marker
        components: [{type: DestroySelf}]
)");
    // The parent has to survive: the marker removes its own object and nothing above it.
    EXPECT_NE(engine.Find("Start"), nullptr);
    EXPECT_EQ(engine.Find("Start/Marker"), nullptr);
}

// Space starts the keyboard stream and letting go stops it with the challenge's splash; the
// stream keeps pointing at its aim.
TEST_F(AimHelpers, SpaceSpraysTheKeyboardStreamAtItsAim) {
    // Stream stands at (5, 1, 5) and Point at (0, 1, 5), so the way to the aim is exactly -x and
    // the check below needs one component only.
    Load(R"(objects:
  - name: Splash
    components: [{type: ParticleSystem, playOnAwake: false}]
  - name: Spots
    children: [{name: A, position: [0, 1, 5]}]
  - name: Point
    position: [0, 1, 5]
    components: [{type: GunMechanics, Impact: Splash:ParticleSystem, AimPoints: Spots}]
  - name: Gun
    components:
      - {type: PeeGun, PeeParticle: Gun/Stream:ParticleSystem, Aim: Point, AimPoint: Point:GunMechanics}
    children:
      - name: Stream
        position: [5, 1, 5]
        components: [{type: ParticleSystem, playOnAwake: false}]
)");
    auto* stream = engine.Find("Gun/Stream")->GetComponent<ParticleSystem>();
    auto* splash = engine.Find("Splash")->GetComponent<ParticleSystem>();
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_NEAR(stream->transform()->forward().x, -1.0f, 1e-4f) << "turned to the aim point";
    Input::FeedKey(KeyCode::Space, true);
    engine.Frame(kStep);
    EXPECT_TRUE(stream->isPlaying());
    engine.Frame(kStep);
    EXPECT_TRUE(stream->isPlaying()) << "held: it keeps spraying";
    // Started by hand, since a splash that never played would pass the check that releasing Space
    // stops it.
    splash->Play();
    Input::FeedKey(KeyCode::Space, false);
    engine.Frame(kStep);
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_FALSE(splash->isPlaying());
}

TEST_F(AimHelpers, AKeyboardStreamWithNoParticlesIsReportedAndIgnored) {
    LogCapture log;
    Load("objects:\n  - name: Gun\n    components: [{type: PeeGun}]\n");
    Input::FeedKey(KeyCode::Space, true);
    engine.Frame(kStep);
    const std::vector<std::string> lines = log.Texts(LogLevel::Warning);
    // An assert, because lines[0] is read next and would be out of bounds on an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Gun: PeeGun has no stream"), std::string::npos) << lines[0];
}

}  // namespace
