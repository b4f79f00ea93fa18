/*
 * Carries a projectile from showing to removal. OnEnable resets the flight's counters, and Start
 * runs Setup to fit the bounce material and gravity flag. Contacts and elapsed time then lead to
 * Explode, at once on a player touch or otherwise from Update, and Explode deals the hits and
 * schedules Delay, which despawns the object. The exploded flag ties these together: once set,
 * Update, new contacts and further Explode calls do nothing until the next OnEnable.
 */
#include "game/enemies/SmallShot.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameModule.h"
#include "game/combat/PooledObject.h"
#include "game/player/IDamageable.h"

namespace game {

using namespace engine;

namespace {
constexpr float kRemoveDelay = 0.05f;  // seconds between the blast and the projectile's removal

// Searches the object's own components, not its parents or children; the first enabled receiver
// wins and a disabled one is passed over.
IDamageable* ReceiverOn(GameObject* go) {
    for (auto& c : go->components())
        if (auto* d = dynamic_cast<IDamageable*>(c.get()); d && c->enabled()) return d;
    return nullptr;
}
}  // namespace

void SmallShot::OnEnable() {
    collisions = 0;
    lifeLeft = maxLifetime;
    exploded = false;
}

void SmallShot::Setup() {
    // Built once and kept, so a later Setup reuses it and a bounciness changed since then does not
    // reach it.
    if (!physics_mat) {
        physics_mat = std::make_shared<PhysicsMaterial>();
        physics_mat->bounciness = std::clamp(bounciness, 0.0f, 1.0f);
        physics_mat->frictionCombine = PhysicsMaterialCombine::Minimum;
        physics_mat->bounceCombine = PhysicsMaterialCombine::Maximum;
    }
    if (auto* sphere = GetComponent<SphereCollider>()) sphere->material = physics_mat;
    if (Rigidbody* body = rb.get()) body->useGravity = useGravity;
}

void SmallShot::Update() {
    if (exploded) return;
    // The comparison is strict: with maxCollisions 2, the shot survives two counted contacts and
    // the third explodes it at the next Update.
    if (collisions > maxCollisions) {
        Explode();
        return;
    }
    lifeLeft -= Time::deltaTime();
    if (lifeLeft <= 0) Explode();
}

void SmallShot::OnCollisionEnter(const Collision& collision) {
    if (exploded || collision.CompareTag("Bullet")) return;
    ++collisions;
    if (collision.CompareTag("Player") && explodeOnTouch) Explode();
}

void SmallShot::Explode() {
    if (exploded) return;
    // Set before any receiver is called, so an IDamage that leads back to Explode returns at once
    // instead of starting a second blast.
    exploded = true;
    const Vec3 at = transform()->position();
    if (GameObject* fx = explosion.get()) {
        const Quat identity(1, 0, 0, 0);
        gameObject()->engine()->Instantiate(fx, &at, &identity);
    }
    Log::Info("Shots Explode!");
    // One hit per receiver: a body with several colliders in the blast is still one target.
    std::vector<IDamageable*> hit;
    // A negative explosionRange is queried as radius 0.
    for (const Ref<Collider>& c : Physics::OverlapSphere(at, std::max(explosionRange, 0.0f), enemyLayerMask)) {
        Collider* col = c.get();
        if (!col || col->gameObject() == gameObject()) continue;
        Log::Info(col->gameObject()->name());
        Log::Info("Shots Connected!");
        IDamageable* d = ReceiverOn(col->gameObject());
        if (!d || std::find(hit.begin(), hit.end(), d) != hit.end()) continue;
        hit.push_back(d);
        d->IDamage();
        Log::Info("idamageable + rigidbody force");
    }
    if (Rigidbody* body = rb.get()) body->setVelocity(Vec3(0.0f));
    // The string is the name the registrar below lists Delay under, so a rename has to cover both.
    Invoke("Delay", kRemoveDelay);
}

void SmallShot::Delay() { PooledObject::Despawn(gameObject()); }

std::string SmallShot::MissingSetUp() const {
    // Reports the first problem found; an unset explosion is not one, since Explode then just
    // skips the effect.
    if (!rb) return "no Rigidbody (rb)";
    if (explosionRange < 0) return "explosionRange is " + std::to_string(explosionRange) + "; a blast radius cannot be below 0";
    return {};
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "SmallShot", [](engine::TypeRegistry& r) {
    r.Component<SmallShot>("SmallShot")
        .Field("rb", &SmallShot::rb)
        .Field("explosion", &SmallShot::explosion)
        .Field("enemyLayerMask", &SmallShot::enemyLayerMask)
        .Field("bounciness", &SmallShot::bounciness)
        .Field("useGravity", &SmallShot::useGravity)
        .Field("explosionDamage", &SmallShot::explosionDamage)
        .Field("explosionRange", &SmallShot::explosionRange)
        .Field("explosionForce", &SmallShot::explosionForce)
        .Field("maxCollisions", &SmallShot::maxCollisions)
        .Field("maxLifetime", &SmallShot::maxLifetime)
        .Field("explodeOnTouch", &SmallShot::explodeOnTouch)
        .Check(&SmallShot::MissingSetUp)
        .Method("Setup", &SmallShot::Setup)
        .Method("Explode", &SmallShot::Explode)
        .Method("Delay", &SmallShot::Delay);
});
}  // namespace

}  // namespace game
