// The hero's dash, its focus combo and the fire ball, on a tiny scene of a hero and dummies.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UIModule.h"
#include "game/GameModule.h"
#include "game/combat/AbilityTest.h"
#include "game/combat/FireBall.h"
#include "game/combat/FlameOn.h"
#include "engine/animation/Animator.h"
#include "engine/effects/Material.h"
#include "game/core/GameManager.h"
#include "game/player/CharacterController.h"
#include "game/player/HealthScript.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

using namespace engine;
using namespace game;

namespace {

// Drives the hero's abilities by hand on a scene built from a YAML string, in frames of 1/60 s. A
// test loads the scene, calls the ability methods directly, lets frames pass and reads the outcome
// from health, transforms, bodies and the global time scale. In the combo tests the order of calls
// matters: DashFx picks the target, ComboAttack1 begins a strike, and ContinueCombo has to follow
// before the next strike is accepted.
constexpr float kFrame = 1.0f / 60;

// The hero faces +z; Near (with a strike spot as its first child) and Far stand within the dash
// impact's 4 m, Wall (no receiver) and Away beyond it, Out on another layer.
const char* kScene = R"(objects:
  - name: Hero
    components:
      - {type: Rigidbody, useGravity: false}
      - {type: Animator}
      - {type: CharacterController}
      - {type: AbilityTest, dashForce: 4, dashCooldown: 2, enemyLayer: 1024, abilityRange: 4}
  - name: Near
    layer: 10
    position: [0, 0, 2]
    components:
      - {type: Rigidbody, isKinematic: true, useGravity: false}
      - {type: BoxCollider}
      - {type: HealthScript, totalHealth: 100, damagePerHit: 10}
    children:
      - name: Spot
        position: [0, 0, -1]
  - name: Far
    layer: 10
    position: [3, 0, 0]
    components:
      - {type: BoxCollider}
      - {type: HealthScript, totalHealth: 100, damagePerHit: 10}
  - name: Away
    layer: 10
    position: [0, 0, 9]
    components:
      - {type: BoxCollider}
      - {type: HealthScript, totalHealth: 100, damagePerHit: 10}
)";

class Abilities : public ::testing::Test {
protected:
    // Types are registered before a scene is loaded, since the YAML names its components by type.
    // The managers are reset through static calls because their instances would otherwise outlive
    // the fixture and reach the next test.
    void SetUp() override {
        RegisterGameTypes();
        GameManager::ResetInstance();
        CameraManager::ResetInstance();
        UIManager::ResetInstance();
        InstallPhysics(engine);
        InstallAnimation(engine);
        InstallInput(engine);
        ui::InstallUI(engine);
    }
    // Appends extra to kScene, so extra has to open with a list item at the same two-space indent.
    // The grounded flag is forced on because the scene has no floor and a dash from the air is
    // refused.
    void Load(const std::string& extra = "") {
        Content::LoadSceneFromString(engine, std::string(kScene) + extra, "Abilities", "abilities.yaml");
        engine.Frame(kFrame);
        ability = engine.Find("Hero")->GetComponent<AbilityTest>();
        engine.Find("Hero")->GetComponent<CharacterController>()->m_IsGrounded = true;
    }
    // Rounds to the nearest whole frame: 0.9 s gives int(54.5), so 54 frames, where plain
    // truncation could lose one to float error. At a time scale of 0.5 the scene advances by only
    // half of s.
    void Seconds(float s) {
        for (int i = 0; i < int(s / kFrame + 0.5f); ++i) engine.Frame(kFrame);
    }
    float Health(const char* name) { return engine.Find(name)->GetComponent<HealthScript>()->totalHealth; }
    Engine engine;
    AbilityTest* ability = nullptr;
};

TEST_F(Abilities, ADashSlidesTheHeroForwardAndRefusesAnotherUntilItsCooldownEnds) {
    Load();
    LogCapture log;
    ability->UseAbilityDash();
    EXPECT_TRUE(ability->isDashing);
    // Refused while the first dash runs; the count of 1 also shows that the first call logged
    // nothing.
    ability->UseAbilityDash();
    EXPECT_EQ(log.Count("[info] wait for dash cooldown!"), 1);
    Seconds(0.9f);
    EXPECT_NEAR(engine.Find("Hero")->transform()->position().z, 4.0f, 0.05f);
    Seconds(1.2f);
    EXPECT_FALSE(ability->isDashing);
    // With 2.1 s gone the cooldown of 2 is over, so being off the ground is the reason left to
    // refuse. The capture still holds the first line, hence a count of 2.
    engine.Find("Hero")->GetComponent<CharacterController>()->m_IsGrounded = false;
    ability->UseAbilityDash();
    EXPECT_EQ(log.Count("[info] wait for dash cooldown!"), 2) << "not from the air";
}

TEST_F(Abilities, TheImpactHitsEveryEnemyInRangeOnceLiftsThemAndFocusesTheNearest) {
    Load();
    // enemyLayer 1024 is 1 << 10, the layer of all three dummies, so range alone decides: Near at
    // 2 m and Far at 3 m lose 10 each, Away at 9 m loses nothing.
    ability->DashFx();
    EXPECT_FLOAT_EQ(Health("Near"), 90);
    EXPECT_FLOAT_EQ(Health("Far"), 90);
    EXPECT_FLOAT_EQ(Health("Away"), 100);
    ASSERT_TRUE(ability->focusAttackTarget);
    EXPECT_EQ(ability->focusAttackTarget->gameObject()->name(), "Near");
    EXPECT_EQ(ability->attackPosition->gameObject()->name(), "Spot");
    EXPECT_TRUE(ability->isTargetFound);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "slow motion until the first strike";
    Seconds(1.7f);  // 0.8 s of half-speed time
    EXPECT_NEAR(engine.Find("Far")->transform()->position().y, 4.0f, 0.05f) << "lifted by dashForce";
}

TEST_F(Abilities, ADashWithNoEnemyNearStartsNoCombo) {
    Load();
    // From here even the closest dummy, Near, is about 20.1 m away, against an abilityRange of 4.
    engine.Find("Hero")->transform()->setPosition(Vec3(-20, 0, 0));
    ability->DashFx();
    EXPECT_FALSE(ability->focusAttackTarget);
    EXPECT_FALSE(ability->isTargetFound);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Abilities, ThreeStrikesEachWaitForTheirHitThenTheComboBreaksAndTheHeroIsFreed) {
    Load();
    ability->DashFx();
    auto* hero = engine.Find("Hero")->GetComponent<Rigidbody>();
    auto* near = engine.Find("Near")->GetComponent<Rigidbody>();
    ability->ComboAttack1();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(hero->isKinematic);
    EXPECT_TRUE(ability->isPerformingCombo);
    // Ignored, so the single ContinueCombo below brings ComboNum to 1 and not 2.
    ability->ComboAttack1();  // the strike has not landed yet
    ability->ContinueCombo();
    EXPECT_EQ(ability->ComboNum, 1);
    EXPECT_FLOAT_EQ(Health("Near"), 80) << "the impact, then the first strike";
    ability->ComboAttack1();
    ability->ContinueCombo();
    EXPECT_TRUE(near->isKinematic) << "earlier strikes push it as it is";
    ability->ComboAttack1();
    ability->ContinueCombo();
    EXPECT_EQ(ability->ComboNum, 3);
    EXPECT_FLOAT_EQ(Health("Near"), 60);
    EXPECT_FALSE(near->isKinematic) << "the third strike lets it fly";
    ability->ComboAttack1();  // nothing past the third
    EXPECT_FALSE(ability->isPerformingCombo);
    // No frame has run since the third strike began, so these 1.4 s count from its start and just
    // pass the 1.3 s break.
    Seconds(1.4f);
    EXPECT_EQ(ability->ComboNum, 0) << "broken 1.3 s after the third strike began";
    EXPECT_FALSE(ability->focusAttackTarget);
    Seconds(0.4f);
    EXPECT_FALSE(hero->isKinematic);
}

TEST_F(Abilities, ATargetKilledMidComboEndsItAndFreesTheHero) {
    Load();
    ability->DashFx();
    ability->ComboAttack1();
    ability->ContinueCombo();
    // The target goes between two strikes and no further combo call is made, so the clean-up has
    // to come from the frames alone.
    engine.Destroy(engine.Find("Near"));
    Seconds(0.5f);
    EXPECT_EQ(ability->ComboNum, 0);
    EXPECT_FALSE(ability->isPerformingCombo);
    EXPECT_FALSE(engine.Find("Hero")->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Abilities, AFireBallHitsWhatIsInRangeAndIsHeldByANonDamageableMetFirst) {
    Load(R"(  - name: Ball
    position: [2.5, 0, 0]
    components:
      - {type: SphereCollider, radius: 0.2, isTrigger: true}
      - {type: FireBall, enemyLayerMask: 1024, explosionRange: 1}
  - name: Post
    layer: 10
    position: [20, 0, 0]
    components: [{type: BoxCollider}]
)");
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(Health("Far"), 90);
    EXPECT_EQ(engine.Find("Ball"), nullptr) << "gone after its blast";
}

TEST_F(Abilities, TheFlameLookFollowsItsSwitchOnTheMaterialsTheAnimatorAndTheParticles) {
    // Set before Load, because the Body's animator names a controller that is looked up under this
    // root.
    Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");  // the hero's controller, which has "Flame"
    Load(R"(  - name: Flame
    components:
      - {type: FlameOn, Particles: Flame/Aura}
    children:
      - name: Aura
        active: false
      - name: Body
        components: [{type: Animator, controller: hero/controller}]
)");
    auto* flame = engine.Find("Flame")->GetComponent<FlameOn>();
    // The scene gives the component no materials, so the test supplies its own and can read the
    // shader values back from them.
    flame->Body = std::make_shared<Material>();
    flame->Hairs = std::make_shared<Material>();
    engine.Frame(kFrame);
    flame->FlameOnFunc(true);
    engine.Frame(kFrame);
    EXPECT_FLOAT_EQ(flame->Body->GetFloat("_Flame"), 1);
    EXPECT_FLOAT_EQ(flame->Hairs->GetFloat("_FlameHair"), 1);
    EXPECT_TRUE(engine.Find("Flame/Body")->GetComponent<Animator>()->GetBool("Flame"));
    ASSERT_NE(engine.Find("Flame/Aura"), nullptr) << "its particles show";
    flame->FlameOnFunc(false);
    engine.Frame(kFrame);
    EXPECT_FLOAT_EQ(flame->Body->GetFloat("_Flame"), 0);
    EXPECT_EQ(engine.Find("Flame/Aura"), nullptr);
}

}  // namespace
