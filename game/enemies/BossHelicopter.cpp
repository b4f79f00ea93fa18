/*
 * Runs the boss's fight and its death. Each frame Update tests two spheres around the boss and
 * either levels it, attacks, or leaves its rotation as it is. AttackPlayer turns it every frame,
 * but the alreadyAttacked flag limits the shots: a shot sets it and a delayed ResetAttack clears
 * it. OnBossKilled ends all this for good by setting aiDestroyed and disabling the component.
 */
#include "game/enemies/BossHelicopter.h"

#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyAim.h"

namespace game {

using namespace engine;

namespace {
constexpr float kTurnFactor = 20;      // yaw slerp factor per second while attacking
// Multiplied by the frame time: a 0.02 s frame gives 0.2, so a fifth of the remaining rotation is
// covered in that frame.
constexpr float kLevelFactor = 10;     // slerp factor per second back to upright
constexpr float kDeathTorque = 160 * 59;  // N·m about its forward axis, once, as it is killed
constexpr float kSpineHeight = 1.2f;   // metres above the feet when the hero has no spine bone
}  // namespace

// The player is looked up only here. If the game manager gets its Player later, this reference is
// not refreshed, and AttackPlayer returns early while it is empty.
void BossHelicopter::Awake() {
    rb.Reset(GetComponent<Rigidbody>());
    col.Reset(GetComponent<CapsuleCollider>());
    if (GameManager* gm = GameManager::Instance(); gm && gm->Player) player.Reset(gm->Player->transform());
    if (!player) Log::Warning("BossHelicopter on '" + transform()->Path() + "': no player to fight (the game manager has no Player)");
}

void BossHelicopter::Update() {
    if (aiDestroyed) return;
    shots.Expire();
    const Vec3 at = transform()->position();
    playerInSightRange = Physics::CheckSphere(at, sightRange, whatIsPlayer);
    playerInAttackRange = Physics::CheckSphere(at, attackRange, whatIsPlayer);
    // The boss levels only with the player outside both spheres. With sightRange 60 and
    // attackRange 40, a player at 50 m is in sight but out of reach, so neither branch runs and
    // the boss keeps its rotation.
    if (!playerInSightRange && !playerInAttackRange) ResetPath();
    if (playerInSightRange && playerInAttackRange && !aiTakingDamage) AttackPlayer();
}

void BossHelicopter::ResetPath() {
    // The goal is the identity rotation, so the heading swings back to the world's zero yaw along
    // with pitch and roll.
    transform()->setRotation(math::Slerp(transform()->rotation(), Quat(1, 0, 0, 0), Time::deltaTime() * kLevelFactor));
}

void BossHelicopter::AttackPlayer() {
    Transform* p = player.get();
    if (!p) return;
    // Done before the cooldown test, so the boss keeps tracking the player between shots.
    TurnFlatTowards(*transform(), p->position(), kTurnFactor);
    if (alreadyAttacked) return;
    Transform* muzzle = attackPoint.get();
    if (!muzzle) return;  // reported at load
    const Vec3 aim = math::SafeNormalize(HeroSpine(*p, kSpineHeight) - muzzle->position());
    // Not timed out by the boss: a shot ends with its own blast.
    FireShot(shots, shootingFx.get(), *muzzle, aim, attackForce, 0);
    alreadyAttacked = true;
    // The delay goes by name, so the string must match the method registered below. With
    // timeBetweenAttacks at 1, the next shot comes about a second later at the earliest.
    Invoke("ResetAttack", timeBetweenAttacks);
}

void BossHelicopter::OnBossKilled() {
    if (aiDestroyed) return;  // a wreck is killed once: its fall, fire and events are not repeated
    // Detached first: the parent does the flying and would otherwise go on carrying the wreck
    // instead of letting it fall.
    transform()->SetParent(nullptr, true);
    if (Rigidbody* body = rb.get()) {
        body->useGravity = true;
        // The forward axis is the roll axis, so the wreck rolls over as it drops.
        body->AddTorque(transform()->forward() * kDeathTorque, ForceMode::Force);
    }
    OnAiDestroyed.Invoke();
    if (GameObject* fx = fireFx.get()) {
        const Vec3 at = transform()->position();
        const Quat identity(1, 0, 0, 0);
        // Parented to the boss, so the fire goes down with the wreck instead of burning where it
        // was hit.
        if (GameObject* fire = gameObject()->engine()->Instantiate(fx, &at, &identity, transform())) fire->SetActive(true);
    }
    aiDestroyed = true;
    setEnabled(false);
}

// OnBossKilled does not call this itself; the wreck stays in the scene until something else does.
void BossHelicopter::DestroyEnemy() { gameObject()->engine()->Destroy(gameObject()); }

// Covers only what a shot needs, the projectile template and the muzzle. The body, the fire effect
// and the player are tested where they are used, and their absence just skips that step.
std::string BossHelicopter::MissingSetUp() const {
    return MissingShooterSetUp(shootingFx.get(), "shootingFx", attackPoint.get());
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "BossHelicopter", [](engine::TypeRegistry& r) {
    r.Component<BossHelicopter>("BossHelicopter")
        .Field("player", &BossHelicopter::player)
        .Field("playerSpine", &BossHelicopter::playerSpine)
        .Field("whatIsGround", &BossHelicopter::whatIsGround)
        .Field("whatIsPlayer", &BossHelicopter::whatIsPlayer)
        .Field("timeBetweenAttacks", &BossHelicopter::timeBetweenAttacks)
        .Field("shootingFx", &BossHelicopter::shootingFx)
        .Field("fireFx", &BossHelicopter::fireFx)
        .Field("attackPoint", &BossHelicopter::attackPoint)
        .Field("attackForce", &BossHelicopter::attackForce)
        .Field("sightRange", &BossHelicopter::sightRange)
        .Field("attackRange", &BossHelicopter::attackRange)
        .Field("playerInSightRange", &BossHelicopter::playerInSightRange)
        .Field("playerInAttackRange", &BossHelicopter::playerInAttackRange)
        .Field("aiTakingDamage", &BossHelicopter::aiTakingDamage)
        .Field("aiDestroyed", &BossHelicopter::aiDestroyed)
        .Field("OnAiTakeDamage", &BossHelicopter::OnAiTakeDamage)
        .Field("OnAiDestroyed", &BossHelicopter::OnAiDestroyed)
        .Check(&BossHelicopter::MissingSetUp)
        .Method("ResetPath", &BossHelicopter::ResetPath)
        .Method("AttackPlayer", &BossHelicopter::AttackPlayer)
        .Method("ResetAttack", &BossHelicopter::ResetAttack)
        .Method("OnBossKilled", &BossHelicopter::OnBossKilled)
        .Method("DestroyEnemy", &BossHelicopter::DestroyEnemy);
});
}  // namespace

}  // namespace game
