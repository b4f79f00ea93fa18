/*
 * Tops the pool up to the wanted number of projectiles every frame. Expired copies are hidden
 * first, then the shortfall is launched from random points with a random push.
 */
#include "game/combat/ProjectileBarrage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void ProjectileBarrage::Update() {
    // Must come before the count below, or copies whose time is up would still be counted and be
    // replaced a frame late.
    pool.Expire();
    if (!projectile) return;
    const Vec3 centre = transform()->position();
    // A negative count is treated as 0, which also keeps the cast to size_t from giving a huge
    // number. With count 50 and 48 in flight, two are launched.
    for (size_t n = pool.inFlight(); n < size_t(std::max(count, 0)); ++n) {
        const Vec3 at = centre + Vec3(Random::Range(-halfExtent, halfExtent), height, Random::Range(-halfExtent, halfExtent));
        GameObject* p = pool.Spawn(projectile.get(), at, Quat(1, 0, 0, 0), lifetime);
        if (!p) return;
        if (auto* rb = p->GetComponent<Rigidbody>())
            rb->AddForce(Vec3(Random::Range(-impulse, impulse), 0.2f * impulse, Random::Range(-impulse, impulse)), ForceMode::Impulse);
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ProjectileBarrage", [](engine::TypeRegistry& r) {
    r.Component<ProjectileBarrage>("ProjectileBarrage")
        .Field("projectile", &ProjectileBarrage::projectile)
        .Field("count", &ProjectileBarrage::count)
        .Field("lifetime", &ProjectileBarrage::lifetime)
        .Field("halfExtent", &ProjectileBarrage::halfExtent)
        .Field("height", &ProjectileBarrage::height)
        .Field("impulse", &ProjectileBarrage::impulse);
});
}  // namespace

}  // namespace game
