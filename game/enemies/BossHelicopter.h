#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "game/combat/ProjectilePool.h"

namespace engine {
class CapsuleCollider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

// The boss helicopter's brain: with the player inside both its sight and attack spheres it turns
// (about the vertical only) to face the player and fires a pooled projectile at the player's spine
// every timeBetweenAttacks; with the player out of both it levels out. What carries it (its
// parent) flies it; its health is a separate health component whose destroyed list calls
// OnBossKilled, which drops it burning out of the sky.
class BossHelicopter : public engine::Component {
public:
    engine::Ref<engine::Transform> player;       // the game manager's Player at creation
    engine::Ref<engine::Transform> playerSpine;  // kept for designers; the spine bone is looked up per shot
    uint32_t whatIsGround = 0;                   // kept for designers; not used
    uint32_t whatIsPlayer = 0;                   // layers the player is detected on
    float timeBetweenAttacks = 1;                // seconds between shots
    engine::Ref<engine::GameObject> shootingFx;  // projectile template; must carry a Rigidbody
    engine::Ref<engine::GameObject> fireFx;      // fire effect template, attached to the wreck
    engine::Ref<engine::Transform> attackPoint;  // the muzzle: where and how shots leave
    float attackForce = 0;                       // launch impulse, N·s
    float sightRange = 0, attackRange = 0;       // metres
    bool playerInSightRange = false, playerInAttackRange = false;
    bool aiTakingDamage = false;                 // while true it does not attack; only the scene sets it
    bool aiDestroyed = false;
    engine::EventList OnAiTakeDamage;            // for designers; the boss itself never runs it
    engine::EventList OnAiDestroyed;             // run once, when it is killed

    // Run-time state.
    bool alreadyAttacked = false;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::CapsuleCollider> col;
    ProjectilePool shots;

    void Awake() override;
    void Update() override;
    void ResetPath();     // one step of levelling out
    void AttackPlayer();  // one attack step
    void ResetAttack() { alreadyAttacked = false; }
    void OnBossKilled();
    void DestroyEnemy();
    std::string MissingSetUp() const;
};

}  // namespace game
