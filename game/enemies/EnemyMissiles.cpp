#include "game/enemies/EnemyMissiles.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"

namespace game {

namespace {
using M = EnemyMissiles;
const engine::TypeRegistrar registrar(kGameTypes, "EnemyMissiles", [](engine::TypeRegistry& r) {
    r.Component<M>("EnemyMissiles")
        .Field("rb", static_cast<engine::Ref<engine::Rigidbody> M::*>(&M::rb))
        .Field("explosion", static_cast<engine::Ref<engine::GameObject> M::*>(&M::explosion))
        .Field("enemyLayerMask", static_cast<uint32_t M::*>(&M::enemyLayerMask))
        .Field("bounciness", static_cast<float M::*>(&M::bounciness))
        .Field("useGravity", static_cast<bool M::*>(&M::useGravity))
        .Field("explosionDamage", static_cast<int32_t M::*>(&M::explosionDamage))
        .Field("explosionRange", static_cast<float M::*>(&M::explosionRange))
        .Field("explosionForce", static_cast<float M::*>(&M::explosionForce))
        .Field("maxCollisions", static_cast<int32_t M::*>(&M::maxCollisions))
        .Field("maxLifetime", static_cast<float M::*>(&M::maxLifetime))
        .Field("explodeOnTouch", static_cast<bool M::*>(&M::explodeOnTouch))
        .Check(static_cast<std::string (M::*)() const>(&M::MissingSetUp))
        .Method("Setup", static_cast<void (M::*)()>(&M::Setup))
        .Method("Explode", static_cast<void (M::*)()>(&M::Explode))
        .Method("Delay", static_cast<void (M::*)()>(&M::Delay));
});
}  // namespace

}  // namespace game
