// Level 4's charge, wired as in the level on a tiny scene: the HUD blast button locked out of
// range, lit and pulsing in range, and one press that blows the charge once on what is near it.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIModule.h"
#include "game/GameModule.h"
#include "game/enemies/RobotHealthScript.h"
#include "game/missions/BombTrigger.h"

using namespace engine;
using namespace game;

namespace {

// Plays one charge from locked to blown on a scene wired like the level, in frames of 1/60 s.
// BombTrigger compares its own place with the charge's, swaps the button's sprite and switches its
// animator on, while the button's onClick calls back into Blast. That fires InRangeEvents, which
// wake the hidden SmallShot and hide the mesh, the detonator and the button. The single test walks
// these stages in order, each starting from the state the last one left.
constexpr float kChargeFrame = 1.0f / 60;

// The detonator (where the hero is) starts 20 m from the charge; a robot stands 4 m from it and
// another 9 m away, beyond the 6 m blast.
const char* kChargeScene = R"(objects:
  - name: Detonator
    position: [0, 0, -20]
    components:
      - type: BombTrigger
        Bomb: Charge
        Range: 8
        CanBlastImage: hud/blast_ready
        CannotBlastImage: hud/blast_locked
        BlastButton: Canvas/Blast:Image
        InRangeEvents: [Charge/Blast.SetActive(true), Charge/Mesh.SetActive(false), Detonator.SetActive(false), Canvas/Blast.SetActive(false)]
  - name: Charge
    children:
      - name: Mesh
      - name: Blast
        active: false
        components:
          - {type: Rigidbody, isKinematic: true, useGravity: false}
          - {type: SmallShot, rb: 'Charge/Blast:Rigidbody', enemyLayerMask: 1024, explosionRange: 6, maxLifetime: 0.05}
  - name: Near
    layer: 10
    position: [4, 0, 0]
    components:
      - {type: BoxCollider}
      - {type: RobotHealthScript, totalHealth: 100, damagePerHit: 20}
  - name: Far
    layer: 10
    position: [0, 0, 9]
    components:
      - {type: BoxCollider}
      - {type: RobotHealthScript, totalHealth: 100, damagePerHit: 20}
  - name: Canvas
    components:
      - {type: RectTransform}
      - {type: Canvas}
    children:
      - name: Blast
        components:
          - {type: RectTransform, sizeDelta: [100, 100]}
          - {type: Image, sprite: hud/blast_locked}
          - {type: Button, onClick: ['Detonator:BombTrigger.Blast()']}
          - {type: UITween, kind: Scale, useFrom: true, from: [1, 1, 1], to: [1.12, 1.12, 1], duration: 0.3, loops: 2, loopType: Yoyo, autoplay: false}
          - {type: Animator, controller: hud/blast_button, enabled: false}
)";

class ChargeBlast : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        // Set before the scene is loaded, since the sprites and the animator controller are named
        // by paths under this root.
        Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");  // the icons and the button's pulse
        InstallPhysics(engine);
        InstallAnimation(engine);
        ui::InstallUI(engine);
        Content::LoadSceneFromString(engine, kChargeScene, "Gameplay", "charge.yaml");
        engine.Frame(kChargeFrame);
        bomb = engine.Find("Detonator")->GetComponent<BombTrigger>();
        // Kept as a pointer for the whole test: Find returns null for an inactive object, and the
        // blast hides the button.
        button = engine.Find("Canvas/Blast");
    }
    void Seconds(float s) {
        for (int i = 0; i < int(s / kChargeFrame + 0.5f); ++i) engine.Frame(kChargeFrame);
    }
    float Health(const char* name) { return engine.Find(name)->GetComponent<RobotHealthScript>()->totalHealth; }
    // A press as the UI makes it: only on a shown button.
    void Press() {
        // The guard matters because onClick.Invoke called directly would run even on a hidden
        // button.
        if (button->activeInHierarchy()) button->GetComponent<ui::Button>()->onClick.Invoke();
    }
    Engine engine;
    BombTrigger* bomb = nullptr;
    GameObject* button = nullptr;
};

TEST_F(ChargeBlast, TheButtonIsLockedOutOfRangeLitAndPulsingInRangeAndOnePressBlowsTheChargeOnce) {
    auto* image = button->GetComponent<ui::Image>();
    // Without this, two sprites that failed to load would both be null and the comparisons below
    // would hold for nothing.
    ASSERT_TRUE(bomb->CanBlastImage && bomb->CannotBlastImage);
    EXPECT_EQ(image->sprite, bomb->CannotBlastImage);
    EXPECT_FALSE(button->GetComponent<Animator>()->enabled());
    Seconds(1);
    EXPECT_FLOAT_EQ(button->transform()->localScale().x, 1.0f) << "still out of range";
    // The detonator is 20 m from the charge, against a Range of 8, so the press must do nothing.
    Press();
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(Health("Near"), 100) << "nothing blows from afar";

    // 7 m from the charge, just inside the Range of 8.
    engine.Find("Detonator")->transform()->setPosition(Vec3(0, 0, -7));
    engine.Frame(kChargeFrame);
    EXPECT_EQ(image->sprite, bomb->CanBlastImage);
    EXPECT_TRUE(button->GetComponent<Animator>()->enabled());
    // Half of the tween's 0.3 s rise from 1 to 1.12, so the scale is well on its way and the 1.02
    // limit leaves room for the easing.
    Seconds(0.15f);
    EXPECT_GT(button->transform()->localScale().x, 1.02f) << "the pulse's tween runs";

    // The woken shot has a maxLifetime of 0.05 s, so it goes off by itself within the 0.2 s that
    // follow. Near at 4 m is inside the explosionRange of 6 and drops from 100 to 80; Far at 9 m
    // is outside.
    Press();
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(Health("Near"), 80) << "one hit within the blast";
    EXPECT_FLOAT_EQ(Health("Far"), 100) << "beyond it";
    EXPECT_FALSE(engine.Find("Charge/Mesh")) << "the charge is gone";
    EXPECT_FALSE(button->activeInHierarchy()) << "and its button with it";
    // The button is hidden by now, so Press skips the click and Near stays at 80.
    Press();
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(Health("Near"), 80) << "blown once";
}

}  // namespace
