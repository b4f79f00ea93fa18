#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class CharacterController;

// The hero's ground dash and focus combo. The dash (HUD ability button) slides the hero forward
// and, at its animation's impact event (DashFx), lifts and hits every enemy within abilityRange;
// the nearest becomes the focus target, time slows to half and the first focus button shows.
// Each "ComboAttack" press then starts one of three strikes (AttackA, B, C); each strike's hit
// event (ContinueCombo) lands its damage. The combo breaks 1.3 s after the third strike starts.
class AbilityTest : public engine::Component {
public:
    engine::Ref<engine::Animator> playeranim;         // found at creation
    engine::Ref<engine::Transform> attackPoint;       // the right hand, found at creation; effects spawn here
    engine::Ref<engine::Rigidbody> playerRb;          // found at creation
    engine::Ref<engine::Transform> attackPosition;    // where the hero strikes from: the target's first child
    engine::Ref<engine::Transform> focusAttackTarget; // the enemy being comboed
    float dashForce = 0;                              // metres: dash distance, and how high the impact lifts enemies
    float dashCooldown = 0;                           // seconds from a dash's start to the next allowed one
    uint32_t enemyLayer = 0;                          // what the dash impact searches
    engine::Ref<engine::GameObject> dashfx;           // effect template at the hand on impact (2.5 s)
    engine::Ref<engine::GameObject> combofx;          // effect template on the hand at each strike (1 s)
    engine::Ref<engine::GameObject> comboChargefx;    // kept for designers; not used
    engine::Ref<engine::GameObject> bigAttackfx;      // kept for designers; not used
    float abilityForce = 0;                           // kept for designers; not used
    float abilityRange = 0;                           // metres: radius of the impact search
    bool isTargetFound = false;
    int32_t ComboNum = 0;                             // strikes landed in this combo, 0..3
    bool isDashing = false;
    bool isPerformingCombo = false;                   // a strike waits for its hit event
    engine::Ref<CharacterController> charController;  // found at creation

    void Awake() override;
    void Update() override;
    void UseAbilityDash();
    void DashFx();
    void Impact();
    void StartFocusCombo();
    void ComboAttack1();
    void ContinueCombo();
    void BreakCombo();
    void GetBackOnGround();

private:
    engine::Routine Dash();
    void SendDamageMessage();
    void Face();
    void Effect(engine::GameObject* original, const engine::Vec3* at, engine::Transform* parent, float life);
};

}  // namespace game
