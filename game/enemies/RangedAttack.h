#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/ProjectilePool.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

// A ground shooter's attack, shared by AttackPlayer and BossShooting: with the player inside both
// the sight and the attack spheres it logs "Attack Chala", turns (yaw only) to face the player and
// fires its pooled projectile at the player's spine every timeBetweenAttacks; a shot lives 4 s.
class RangedAttack : public engine::Component {
public:
    engine::Ref<engine::Transform> player;         // the game manager's Player at creation
    float timeBetweenAttacks = 1;                  // seconds between shots
    engine::Ref<engine::GameObject> robotShooting; // projectile template; must carry a Rigidbody
    engine::Ref<engine::Transform> attackPoint;    // the muzzle
    float attackForce = 0;                         // launch impulse, N·s
    uint32_t whatIsPlayer = 0;                     // layers the player is detected on
    float sightRange = 0, attackRange = 0;         // metres
    bool playerInSightRange = false, playerInAttackRange = false;
    bool aiTakingDamage = false;                   // while true it does not attack
    bool aiDestroyed = false;                      // stops all behaviour
    engine::Ref<engine::GameObject> Dhamaka;       // kept for designers; not used

    // Run-time state.
    bool alreadyAttacked = false;
    engine::Ref<engine::Rigidbody> rb;
    ProjectilePool shots;

    void Awake() override;
    void Update() override;
    void Attack();  // one attack step
    void ResetAttack() { alreadyAttacked = false; }
    std::string MissingSetUp() const;

protected:
    RangedAttack() = default;  // a base only: content places AttackPlayer or BossShooting
};

}  // namespace game
