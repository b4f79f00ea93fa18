/*
 * Hands out hidden copies of a template and makes a new one only when none is free. Whether a copy
 * is active is the sole record of its being in use, so hiding it by any route returns it to the
 * pool. Spawn stamps each copy with an end time that Expire later compares with the clock.
 */
#include "game/combat/ProjectilePool.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/PooledObject.h"

namespace game {

using namespace engine;

GameObject* ProjectilePool::Spawn(GameObject* original, const Vec3& position, const Quat& rotation, float lifetime) {
    if (!original) return nullptr;
    // Forgetting the old copies keeps the search below from handing out a projectile of the former
    // template.
    if (original_.get() != original) {  // another template: the old copies are not its
        copies_.clear();
        original_.Reset(original);
        next_ = 0;
    }
    GameObject* go = nullptr;
    const size_t n = copies_.size();
    // Searches in a ring from next_: with 3 copies and next_ at 2 it tries 2, 0, 1. An empty pool
    // skips the loop, so the modulo never sees zero.
    for (size_t k = 0; k < n && !go; ++k) {
        const size_t i = (next_ + k) % n;
        GameObject* c = copies_[i].get();
        if (c && !c->activeSelf()) {
            go = c;
            next_ = (i + 1) % n;
        }
    }
    if (!go) {
        // Keep the dead slots out: a copy destroyed with its scene leaves a null Ref behind.
        std::erase_if(copies_, [](const Ref<GameObject>& r) { return !r; });
        Engine* e = original->engine();
        if (!e) return nullptr;
        go = e->Instantiate(original, &position, &rotation);
        if (!go) return nullptr;
        go->AddComponent<PooledObject>();
        copies_.emplace_back(go);
    }
    go->transform()->setPosition(position);
    go->transform()->setRotation(rotation);
    // A reused body would otherwise start with the speed and spin of its last flight.
    if (auto* rb = go->GetComponent<Rigidbody>()) {
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
    }
    go->GetComponent<PooledObject>()->expiresAt = lifetime > 0 ? Time::time() + lifetime : 0;
    go->SetActive(true);
    return go;
}

void ProjectilePool::Expire() {
    const double now = Time::time();
    for (auto& r : copies_) {
        GameObject* go = r.get();
        if (!go || !go->activeSelf()) continue;
        auto* p = go->GetComponent<PooledObject>();
        if (p && p->expiresAt > 0 && now >= p->expiresAt) go->SetActive(false);
    }
}

size_t ProjectilePool::inFlight() const {
    size_t n = 0;
    for (auto& r : copies_)
        if (GameObject* go = r.get(); go && go->activeSelf()) ++n;
    return n;
}

}  // namespace game
