/*
 * Each frame a sphere query around the ball decides whether it flies on or goes off. Going off
 * walks the colliders found, giving each a push, an effect and a damage call, then plays one last
 * effect and hands the ball back to its pool. Nothing here steers the ball; its motion comes from
 * outside.
 */
#include "game/combat/FireBall.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"
#include "game/combat/PooledObject.h"
#include "game/player/IDamageable.h"

namespace game {

using namespace engine;

namespace {
// Walks the object's own components in order and returns the first that implements IDamageable, or
// null. Parents and children are not searched.
IDamageable* ReceiverOn(GameObject* go) {
    for (auto& c : go->components())
        if (auto* d = dynamic_cast<IDamageable*>(c.get())) return d;
    return nullptr;
}
}  // namespace

void FireBall::ImpactEffect() {
    GameObject* fx = explosion.get();
    if (!fx) return;
    const Vec3 at = transform()->position();
    const Quat identity(1, 0, 0, 0);
    Engine* e = gameObject()->engine();
    // The copy is switched on explicitly, so the template itself may be kept inactive.
    if (GameObject* copy = e->Instantiate(fx, &at, &identity)) {
        copy->SetActive(true);
        e->Destroy(copy, 2.0f);
    }
}

void FireBall::Update() {
    const Vec3 at = transform()->position();
    const std::vector<Ref<Collider>> found = Physics::OverlapSphere(at, explosionRange, enemyLayerMask);
    bool any = false;
    // The ball's own collider can match the mask too; without this test the ball would set itself
    // off.
    for (auto& c : found) any = any || (c.get() && c->gameObject() != gameObject());
    if (!any) return;
    Log::Info("Hitinggggggg");
    for (auto& c : found) {
        Collider* col = c.get();
        if (!col || col->gameObject() == gameObject()) continue;
        GameObject* go = col->gameObject();
        // The loop runs per collider, so an object with two colliders in range is pushed and
        // damaged twice.
        if (auto* body = go->GetComponent<Rigidbody>()) body->AddExplosionForce(explosionForce, at, explosionRange);
        ImpactEffect();
        IDamageable* d = ReceiverOn(go);
        if (!d) return;  // held here: the same round again next frame
        d->IDamage();
    }
    ImpactEffect();
    // Despawned rather than destroyed, because the launcher takes its balls from a pool.
    PooledObject::Despawn(gameObject());
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "FireBall", [](engine::TypeRegistry& r) {
    r.Component<FireBall>("FireBall")
        .Field("rb", &FireBall::rb)
        .Field("explosion", &FireBall::explosion)
        .Field("enemyLayerMask", &FireBall::enemyLayerMask)
        .Field("explosionRange", &FireBall::explosionRange)
        .Field("explosionForce", &FireBall::explosionForce)
        .Field("bounciness", &FireBall::bounciness)
        .Field("useGravity", &FireBall::useGravity)
        .Field("explosionDamage", &FireBall::explosionDamage)
        .Field("maxCollisions", &FireBall::maxCollisions)
        .Field("maxLifetime", &FireBall::maxLifetime)
        .Field("explodeOnTouch", &FireBall::explodeOnTouch);
});
}  // namespace

}  // namespace game
