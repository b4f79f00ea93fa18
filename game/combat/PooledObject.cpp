/*
 * Gives callers one way to get rid of an object, whether or not a pool owns it.
 */
#include "game/combat/PooledObject.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void PooledObject::Despawn(GameObject* go) {
    if (!go) return;
    // The component itself is the mark: ProjectilePool adds it to each copy it makes, and hiding
    // such a copy makes it free again.
    if (go->GetComponent<PooledObject>()) {
        go->SetActive(false);
    } else if (Engine* e = go->engine()) {
        e->Destroy(go);
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "PooledObject",
                                      [](engine::TypeRegistry& r) { r.Component<PooledObject>("PooledObject"); });
}  // namespace

}  // namespace game
