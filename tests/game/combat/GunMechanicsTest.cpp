// The spray challenge on a tiny scene: a stream, a target box and an aim point that wanders
// between spots on the box (or off it).
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/effects/EffectsModule.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/ui/UIModule.h"
#include "game/GameModule.h"
#include "game/combat/GunMechanics.h"
#include "game/core/GameManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

using namespace engine;
using namespace game;

namespace {

constexpr float kSprayStep = 0.02f;  // one physics step a frame

// Builds the scene text by splicing: spots goes in as the children of Spots and needs six spaces
// of indentation, while fields lands at the end of the GunMechanics entry and needs eight.
// GunMechanics has to stay the last component of the last root, or the extra fields would attach
// to something else. The layers must agree too: the target is on layer 10 and the mask is 1024,
// which is 1 << 10. The target's front face is at z = -0.5, so the aim point at -0.6 sits just
// before it.
std::string Scene(const std::string& spots, const std::string& fields = "") {
    return R"(objects:
  - name: Stream
    position: [0, 1, -5]
    components: [{type: ParticleSystem, playOnAwake: false}]
  - name: Target
    layer: 10
    position: [0, 1, 0]
    components: [{type: BoxCollider, size: [2, 2, 1]}]
  - name: Spots
    children:
)" + spots + R"(  - name: Aim
    position: [0, 1, -0.6]
    components:
      - type: GunMechanics
        PeeParticle: Stream:ParticleSystem
        AimPoints: Spots
        layerMask: 1024
        movementDuration: 0.1
        waitBeforeMoving: 0.1
)" + fields;
}

// Both spots lie inside the box, which spans x from -1 to 1, and so does the straight way between
// them. Two are needed, because with a single spot nothing is sprayed.
const std::string kOnTarget = "      - {name: A, position: [-0.5, 1, -0.6]}\n      - {name: B, position: [0.5, 1, -0.6]}\n";

class SprayChallenge : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        GameManager::ResetInstance();
        CameraManager::ResetInstance();
        UIManager::ResetInstance();
        InstallPhysics(engine);
        InstallEffects(engine);
        InstallInput(engine);
        ui::InstallUI(engine);
    }
    // The first frame runs before the listeners are attached and before a test presses the button,
    // so the counters start from a challenge that is set up but not yet sprayed. The returned
    // pointer stays usable after the end, since the object is then only deactivated.
    GunMechanics* Load(const std::string& yaml) {
        Content::LoadSceneFromString(engine, yaml, "Spray", "spray.yaml");
        engine.Frame(kSprayStep);
        auto* g = engine.Find("Aim")->GetComponent<GunMechanics>();
        g->OnCompleteEvents.AddListener([this] { ++completed; });
        g->OnFailedEvents.AddListener([this] { ++failed; });
        return g;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kSprayStep);
    }
    Engine engine;
    int completed = 0, failed = 0;
};

TEST_F(SprayChallenge, WithTheDefaultsOneHundredAndTwelveStepsOnTargetWin) {
    GunMechanics* g = Load(Scene(kOnTarget));
    Input::SetVirtualButton("Pee", true);
    int steps = 0;
    // The limit of 400 steps ends the loop when the challenge does not complete, and the assertion
    // after it then reports that.
    while (!completed && steps < 400) {
        engine.Frame(kSprayStep);
        ++steps;
    }
    ASSERT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    // This is where the 112 steps are checked: the supply left is 100 - 1.12 = 98.88, and the
    // tolerance is a tenth of one step's 0.01, so one sprayed step more or fewer fails.
    EXPECT_NEAR(g->TotalAmount, 100 - 112 * 0.01f, 1e-3f) << "112 sprayed steps at 0.01 each";
    EXPECT_GE(g->currentDamageStatus, 100.0f);
    EXPECT_FALSE(g->gameObject()->activeSelf()) << "the challenge hides itself at its end";
}

TEST_F(SprayChallenge, SprayingOffTheTargetDodgesAndStillUsesSupply) {
    // The spots at x = 4 and x = 5 are both beyond the box's edge at x = 1, so the aim misses
    // throughout its wandering.
    GunMechanics* g = Load(Scene("      - {name: A, position: [4, 1, -0.6]}\n      - {name: B, position: [5, 1, -0.6]}\n"));
    Input::SetVirtualButton("Pee", true);
    Steps(30);
    EXPECT_TRUE(g->Dodge);
    EXPECT_FALSE(g->Hit);
    EXPECT_FLOAT_EQ(g->currentDamageStatus, 0);
    EXPECT_LT(g->TotalAmount, 100);
    EXPECT_TRUE(engine.Find("Stream")->GetComponent<ParticleSystem>()->isPlaying());
    Input::SetVirtualButton("Pee", false);
    Steps(2);
    EXPECT_FALSE(g->Dodge) << "letting go clears the target's reaction";
    EXPECT_FALSE(engine.Find("Stream")->GetComponent<ParticleSystem>()->isPlaying());
}

TEST_F(SprayChallenge, ASingleSpotIsAlwaysTheLastOneSoNothingIsEverSprayed) {
    GunMechanics* g = Load(Scene("      - {name: A, position: [0, 1, -0.6]}\n"));
    Input::SetVirtualButton("Pee", true);
    Steps(100);
    EXPECT_FLOAT_EQ(g->TotalAmount, 100);
    EXPECT_FALSE(engine.Find("Stream")->GetComponent<ParticleSystem>()->isPlaying());
}

TEST_F(SprayChallenge, AnEmptySupplyFailsIt) {
    // At 0.01 a step, a supply of 0.05 lasts about five sprayed steps, far short of the 112 a win
    // takes, so the challenge can only fail. The field is indented by eight spaces to belong to
    // GunMechanics.
    GunMechanics* g = Load(Scene(kOnTarget, "        TotalAmount: 0.05\n"));
    Input::SetVirtualButton("Pee", true);
    Steps(40);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(g->gameObject()->activeSelf());
}

}  // namespace
