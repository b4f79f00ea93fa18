/*
 * Runs a shooter's attack from Update: two sphere checks refresh the range flags, and Attack runs
 * when both hold and aiTakingDamage is clear. Attack turns the body each time but fires only while
 * alreadyAttacked is clear. A shot sets that flag and schedules ResetAttack to clear it, so the
 * flag is the whole cooldown. Shots come from the component's own pool, which Update expires.
 */
#include "game/enemies/RangedAttack.h"

#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyAim.h"

namespace game {

using namespace engine;

namespace {
constexpr float kTurnFactor = 200;  // yaw slerp factor per second
constexpr float kShotLife = 4.0f;   // seconds before a shot returns to the pool
constexpr float kSpineHeight = 1.2f;
}  // namespace

void RangedAttack::Awake() {
    rb.Reset(GetComponent<Rigidbody>());
    // Without a game manager or its Player, player keeps the value it already had.
    if (GameManager* gm = GameManager::Instance(); gm && gm->Player) player.Reset(gm->Player->transform());
}

void RangedAttack::Update() {
    if (aiDestroyed) return;
    shots.Expire();
    const Vec3 at = transform()->position();
    playerInSightRange = Physics::CheckSphere(at, sightRange, whatIsPlayer);
    playerInAttackRange = Physics::CheckSphere(at, attackRange, whatIsPlayer);
    if (playerInSightRange && playerInAttackRange && !aiTakingDamage) Attack();
}

void RangedAttack::Attack() {
    Log::Info("Attack Chala");
    Transform* p = player.get();
    if (!p) return;
    // Done before the cooldown test so that the body keeps following the player between shots.
    TurnFlatTowards(*transform(), p->position(), kTurnFactor);
    if (alreadyAttacked) return;
    Transform* muzzle = attackPoint.get();
    if (!muzzle) return;  // reported at load
    // Measured from the muzzle, not the body's origin, so the line of fire passes through the
    // spine.
    const Vec3 aim = math::SafeNormalize(HeroSpine(*p, kSpineHeight) - muzzle->position());
    FireShot(shots, robotShooting.get(), *muzzle, aim, attackForce, kShotLife);
    alreadyAttacked = true;
    // Called by name, so the string must match the method registered below. With 1 s between
    // attacks, a shot at 10 s allows the next from about 11 s.
    Invoke("ResetAttack", timeBetweenAttacks);
}

std::string RangedAttack::MissingSetUp() const {
    return MissingShooterSetUp(robotShooting.get(), "robotShooting", attackPoint.get());
}

namespace {
// No check is registered here: checks are per type, so a derived type has to register MissingSetUp
// itself.
const engine::TypeRegistrar registrar(kGameTypes, "RangedAttack", [](engine::TypeRegistry& r) {
    r.Component<RangedAttack>("RangedAttack")
        .Field("player", &RangedAttack::player)
        .Field("timeBetweenAttacks", &RangedAttack::timeBetweenAttacks)
        .Field("robotShooting", &RangedAttack::robotShooting)
        .Field("attackPoint", &RangedAttack::attackPoint)
        .Field("attackForce", &RangedAttack::attackForce)
        .Field("whatIsPlayer", &RangedAttack::whatIsPlayer)
        .Field("sightRange", &RangedAttack::sightRange)
        .Field("attackRange", &RangedAttack::attackRange)
        .Field("playerInSightRange", &RangedAttack::playerInSightRange)
        .Field("playerInAttackRange", &RangedAttack::playerInAttackRange)
        .Field("aiTakingDamage", &RangedAttack::aiTakingDamage)
        .Field("aiDestroyed", &RangedAttack::aiDestroyed)
        .Field("Dhamaka", &RangedAttack::Dhamaka)
        .Method("Attack", &RangedAttack::Attack)
        .Method("ResetAttack", &RangedAttack::ResetAttack);
});
}  // namespace

}  // namespace game
