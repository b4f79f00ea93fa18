#include "game/enemies/EnemyAiTutorial.h"

#include <cmath>

#include "engine/animation/AimIK.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/enemies/EnemyAim.h"

namespace game {

using namespace engine;

namespace {
constexpr float kHitDamage = 20;        // health per ordinary hit
constexpr float kTurnFactor = 200;      // yaw slerp factor per second while attacking
constexpr float kShotLife = 4.0f;       // seconds before a shot returns to the pool
constexpr float kArrived = 1.0f;        // metres from a walk point that count as there
constexpr float kGroundRay = 2.0f;      // metres below a walk point searched for ground
constexpr float kRayLift = 0.5f;        // metres above the feet the ground ray starts
constexpr float kSpineHeight = 1.2f;    // metres above the feet when the hero has no spine bone
constexpr float kLandHeight = 0.3f;     // metres from the navmesh that count as back on it
constexpr float kRestSpeed = 0.5f;      // m/s of fall below which a let-go body has landed

}  // namespace

void EnemyAiTutorial::Awake() {
    if (!agent) agent.Reset(gameObject()->GetComponentInChildren<NavMeshAgent>(true));
    rb.Reset(GetComponent<Rigidbody>());
    col.Reset(GetComponent<CapsuleCollider>());
    if (GameManager* gm = GameManager::Instance(); gm && gm->Player) player.Reset(gm->Player->transform());
}

void EnemyAiTutorial::Animate(const std::string& state, bool fade) {
    Animator* anim = GetComponent<Animator>();
    if (!anim) return;
    if (fade) {
        anim->CrossFade(state, 0.1f);
    } else {
        anim->Play(state, 0, 0);
    }
}

void EnemyAiTutorial::Update() {
    if (aiDestroyed) return;
    shots.Expire();
    const Vec3 at = transform()->position();
    playerInSightRange = Physics::CheckSphere(at, sightRange, whatIsPlayer);
    playerInAttackRange = Physics::CheckSphere(at, attackRange, whatIsPlayer);
    if (falling && Landed()) {
        falling = false;
        isStatic = false;
        if (NavMeshAgent* a = agent.get()) a->setEnabled(true);
    }
    if (aiTakingDamage || isStatic) return;
    if (!playerInSightRange && !playerInAttackRange) Patroling();
    if (playerInSightRange && !playerInAttackRange) ChasePlayer();
    if (playerInSightRange && playerInAttackRange) AttackPlayer();
}

void EnemyAiTutorial::Patroling() {
    if (!walkPointSet) SearchWalkPoint();
    NavMeshAgent* a = agent.get();
    if (walkPointSet && a && a->isActiveAndEnabled()) a->SetDestination(walkPoint);
    if (glm::length(transform()->position() - walkPoint) < kArrived) walkPointSet = false;
}

void EnemyAiTutorial::SearchWalkPoint() {
    const float dz = Random::Range(-walkPointRange, walkPointRange);
    const float dx = Random::Range(-walkPointRange, walkPointRange);
    const Vec3 at = transform()->position();
    walkPoint = Vec3(at.x + dx, at.y, at.z + dz);
    // From knee height: the robot's origin is its feet, so a ray from the point itself starts on the ground.
    const Vec3 down = -transform()->up();
    if (Physics::Raycast(walkPoint - down * kRayLift, down, kGroundRay + kRayLift, whatIsGround)) walkPointSet = true;
}

void EnemyAiTutorial::ChasePlayer() {
    Transform* p = player.get();
    if (!p) return;
    if (NavMeshAgent* a = agent.get(); a && a->isActiveAndEnabled()) a->SetDestination(p->position());
    if (Animator* anim = GetComponent<Animator>(); anim && !anim->GetCurrentAnimatorStateInfo(0).IsName("Robot 1 Run"))
        Animate("Robot 1 Run", false);
    if (AimIK* ik = aimIk.get()) ik->target.Reset();
}

void EnemyAiTutorial::AttackPlayer() {
    Transform* p = player.get();
    if (!p) return;
    if (AimIK* ik = aimIk.get()) ik->target.Reset(p);
    if (NavMeshAgent* a = agent.get(); a && a->isActiveAndEnabled()) a->SetDestination(transform()->position());
    TurnFlatTowards(*transform(), p->position(), kTurnFactor);
    if (alreadyAttacked) return;
    Transform* muzzle = attackPoint.get();
    if (!muzzle) return;  // reported at load
    const Vec3 aim = math::SafeNormalize(HeroSpine(*p, kSpineHeight) - muzzle->position());
    Animate("Robot 1 Shoot", false);
    FireShot(shots, robotShooting.get(), *muzzle, aim, attackForce, kShotLife);
    alreadyAttacked = true;
    Invoke("ResetAttack", timeBetweenAttacks);
}

void EnemyAiTutorial::IDamage() {
    StartRoutine(Hit());
    OnAiTakeDamage.Invoke();
}

void EnemyAiTutorial::IAbilityDamage() {
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
    isStatic = true;
    falling = false;  // lifted again before it landed: held until the next RestoreAiToGround
    if (NavMeshAgent* a = agent.get()) a->setEnabled(false);
    IDamage();
}

// Only the body is let go here: an agent enabled in the air would put the robot straight back on
// the navmesh below, so Update hands it back once the body has landed.
void EnemyAiTutorial::RestoreAiToGround() {
    if (!isStatic || aiDestroyed) return;  // on its feet already (event lists fire this on every hit)
    if (Rigidbody* body = rb.get()) body->isKinematic = false;
    falling = true;
}

bool EnemyAiTutorial::Landed() const {
    if (const Rigidbody* body = rb.get(); body && std::abs(body->velocity().y) > kRestSpeed) return false;
    NavMeshHit hit;
    return NavMesh::SamplePosition(transform()->position(), hit, kLandHeight);
}

Routine EnemyAiTutorial::Hit() {
    TakeDamage(int(kHitDamage));
    co_await WaitForSeconds{0.5f};
    aiTakingDamage = false;
}

void EnemyAiTutorial::TakeDamage(int damage) {
    if (aiDestroyed) return;  // a wreck takes no more hits (its events ran once)
    health -= float(damage);
    Animate("Robot 1 Damage Heavy", true);
    if (health > 0) return;
    OnAiDestroyed.Invoke();
    Animate("Robot 1 Die", true);
    Invoke("DestroyEnemy", 0.5f);
    if (Rigidbody* body = rb.get()) body->useGravity = false;
    if (CapsuleCollider* c = col.get()) c->setEnabled(false);
    if (NavMeshAgent* a = agent.get()) a->setEnabled(false);  // the wreck stays where it fell
    setEnabled(false);
    aiDestroyed = true;
    Invoke("InstantiateDeathFx", 1.0f);
}

void EnemyAiTutorial::DestroyEnemy() { gameObject()->engine()->Destroy(gameObject()); }

void EnemyAiTutorial::InstantiateDeathFx() {
    GameObject* fx = fireFx.get();
    if (!fx) return;
    const Vec3 at = transform()->position();
    const Quat identity(1, 0, 0, 0);
    if (GameObject* copy = gameObject()->engine()->Instantiate(fx, &at, &identity)) {
        copy->SetActive(true);
        gameObject()->engine()->Destroy(copy, 5.0f);
    }
}

std::string EnemyAiTutorial::MissingSetUp() const {
    if (std::string missing = MissingShooterSetUp(robotShooting.get(), "robotShooting", attackPoint.get()); !missing.empty()) return missing;
    if (!gameObject()->GetComponentInChildren<NavMeshAgent>(true) && !agent) return "no NavMeshAgent on it or its children";
    return {};
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "EnemyAiTutorial", [](engine::TypeRegistry& r) {
    r.Component<EnemyAiTutorial>("EnemyAiTutorial")
        .Field("agent", &EnemyAiTutorial::agent)
        .Field("player", &EnemyAiTutorial::player)
        .Field("playerSpine", &EnemyAiTutorial::playerSpine)
        .Field("whatIsGround", &EnemyAiTutorial::whatIsGround)
        .Field("whatIsPlayer", &EnemyAiTutorial::whatIsPlayer)
        .Field("health", &EnemyAiTutorial::health)
        .Field("walkPoint", &EnemyAiTutorial::walkPoint)
        .Field("walkPointRange", &EnemyAiTutorial::walkPointRange)
        .Field("timeBetweenAttacks", &EnemyAiTutorial::timeBetweenAttacks)
        .Field("robotShooting", &EnemyAiTutorial::robotShooting)
        .Field("fireFx", &EnemyAiTutorial::fireFx)
        .Field("attackPoint", &EnemyAiTutorial::attackPoint)
        .Field("attackForce", &EnemyAiTutorial::attackForce)
        .Field("sightRange", &EnemyAiTutorial::sightRange)
        .Field("attackRange", &EnemyAiTutorial::attackRange)
        .Field("playerInSightRange", &EnemyAiTutorial::playerInSightRange)
        .Field("playerInAttackRange", &EnemyAiTutorial::playerInAttackRange)
        .Field("aiTakingDamage", &EnemyAiTutorial::aiTakingDamage)
        .Field("aiDestroyed", &EnemyAiTutorial::aiDestroyed)
        .Field("aimIk", &EnemyAiTutorial::aimIk)
        .Field("OnAiTakeDamage", &EnemyAiTutorial::OnAiTakeDamage)
        .Field("OnAiDestroyed", &EnemyAiTutorial::OnAiDestroyed)
        .Check(&EnemyAiTutorial::MissingSetUp)
        .Method("Patroling", &EnemyAiTutorial::Patroling)
        .Method("SearchWalkPoint", &EnemyAiTutorial::SearchWalkPoint)
        .Method("ChasePlayer", &EnemyAiTutorial::ChasePlayer)
        .Method("AttackPlayer", &EnemyAiTutorial::AttackPlayer)
        .Method("ResetAttack", &EnemyAiTutorial::ResetAttack)
        .Method("TakeDamage", &EnemyAiTutorial::TakeDamage)
        .Method("DestroyEnemy", &EnemyAiTutorial::DestroyEnemy)
        .Method("InstantiateDeathFx", &EnemyAiTutorial::InstantiateDeathFx)
        .Method("RestoreAiToGround", &EnemyAiTutorial::RestoreAiToGround);
});
}  // namespace

}  // namespace game
