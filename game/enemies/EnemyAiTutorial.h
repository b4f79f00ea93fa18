#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/combat/ProjectilePool.h"
#include "game/player/IDamageable.h"

namespace engine {
class AimIK;
class CapsuleCollider;
class GameObject;
class NavMeshAgent;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

// A robot foot soldier: each frame it wanders (no player in sight), chases (in sight) or stands
// and shoots (in attack range) through its navigation agent; every hit costs 20 health, and at 0
// it dies and is removed half a second later. An ability hit knocks it out of navigation (its
// body kinematic, its agent off) until RestoreAiToGround lets the body fall; the agent takes over
// again once the body has landed on the navmesh.
class EnemyAiTutorial : public engine::Component, public IDamageable {
public:
    engine::Ref<engine::NavMeshAgent> agent;        // its own agent (found on it or its children when unset)
    engine::Ref<engine::Transform> player;          // the hero; the game manager's Player at creation
    engine::Ref<engine::Transform> playerSpine;     // kept for designers; the spine bone is looked up per shot
    uint32_t whatIsGround = 0;                      // layers a walk point must stand on
    uint32_t whatIsPlayer = 0;                      // layers the player is detected on
    float health = 100;                             // hit points; each ordinary hit costs 20
    engine::Vec3 walkPoint{0.0f};                   // current wander destination
    float walkPointRange = 0;                       // metres: half-width of the square walk points come from
    float timeBetweenAttacks = 1;                   // seconds between shots
    engine::Ref<engine::GameObject> robotShooting;  // projectile template; must carry a Rigidbody
    engine::Ref<engine::GameObject> fireFx;         // death effect template
    engine::Ref<engine::Transform> attackPoint;     // the muzzle
    float attackForce = 0;                          // launch impulse, N·s
    float sightRange = 0, attackRange = 0;          // metres
    bool playerInSightRange = false, playerInAttackRange = false;
    bool aiTakingDamage = false;                    // while true it neither wanders, chases nor attacks
    bool aiDestroyed = false;
    engine::Ref<engine::AimIK> aimIk;               // points the weapon arm at the player while attacking
    engine::EventList OnAiTakeDamage;
    engine::EventList OnAiDestroyed;

    // Run-time state.
    bool isStatic = false;  // knocked out of navigation by an ability hit
    bool falling = false;   // let go by RestoreAiToGround; the agent comes back on landing
    bool walkPointSet = false;
    bool alreadyAttacked = false;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::CapsuleCollider> col;
    ProjectilePool shots;

    void Awake() override;
    void Update() override;
    void Patroling();
    void SearchWalkPoint();
    void ChasePlayer();
    void AttackPlayer();
    void ResetAttack() { alreadyAttacked = false; }
    void TakeDamage(int damage);
    void DestroyEnemy();
    void InstantiateDeathFx();
    void RestoreAiToGround();
    void IDamage() override;
    void IAbilityDamage() override;
    bool TakesAbilityHits() const override { return true; }
    bool Landed() const;  // at rest within kLandHeight of the navmesh
    std::string MissingSetUp() const;

private:
    engine::Routine Hit();
    void Animate(const std::string& state, bool fade);
};

}  // namespace game
