// The hero's own feet on the shipped prefab: stepping on ground, and wading in water that has no
// ground beneath it (the park pond's build: a water-layer body deeper than a step's ray).
#include <gtest/gtest.h>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/effects/EffectsModule.h"
#include "game/steps/StepsManager.h"
#include "game/steps/StepTrigger.h"
#include "tests/game/player/HeroFixture.h"

using namespace herotest;

namespace {

// The slice's ground ends at x = 10; from x = 14 the hero wades in a pond whose surface is at 0.2.
std::string PondSlice(float heroX) {
    std::string y = SliceYaml(R"(  - name: PondWater
    layer: 4
    position: [20, -0.4, 0]
    components:
      - {type: BoxCollider, size: [12, 1.2, 40]}
  - name: Hero
    prefab: hero
    position: [)" + std::to_string(heroX) + R"(, 0.3, 0]
)", false);
    const std::string wide = "size: [200, 1, 200]";
    return y.replace(y.find(wide), wide.size(), "size: [20, 1, 200]");
}

class HeroStepsTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        InstallEffects(engine);
        InstallAudio(engine, false);
    }
    std::string Clip(const char* side) {
        auto* foot = engine.Find(std::string("Hero/Hips/") + side + "UpperLeg/" + side + "LowerLeg/" + side + "Foot/Step")
                         ->GetComponent<StepTrigger>();
        return foot->StepAudio && foot->StepAudio->clip ? foot->StepAudio->clip->name() : "";
    }
    // Settles the hero at x, then walks forward for two seconds.
    void Walk(float x) {
        LoadYaml(PondSlice(x));
        Settle();
        Input::SetVirtualAxis("Vertical", 1);
        Seconds(2);
        Input::SetVirtualAxis("Vertical", 0);
    }
};

}  // namespace

TEST_F(HeroStepsTest, WalkingOnGroundPlaysGroundStepsFromBothFeet) {
    Walk(0);
    EXPECT_EQ(Clip("Left").rfind("step_", 0), 0u) << Clip("Left");
    EXPECT_EQ(Clip("Right").rfind("step_", 0), 0u) << Clip("Right");
    EXPECT_TRUE(engine.Find("Hero/Footprints(Clone)"));
}

TEST_F(HeroStepsTest, WadingInThePondSplashesAndTheHeroStaysOnItsSurface) {
    Walk(18);
    EXPECT_NEAR(Pos().y, 0.2f, 0.05f) << "stands on the water body, neither sunk nor floating";
    EXPECT_GT(Pos().z, 1.5f) << "walked on through the water";
    EXPECT_EQ(Clip("Left").rfind("splash_", 0), 0u) << Clip("Left");
    EXPECT_EQ(Clip("Right").rfind("splash_", 0), 0u) << Clip("Right");
}
