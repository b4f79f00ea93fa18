/*
 * Limits an effect's life with one delayed Destroy issued in Start, so it needs no timer or Update
 * of its own.
 */
#include "game/enemies/FireMissileLife.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

// Passing the object, not this component, takes everything on it along.
void FireMissileLife::Start() { gameObject()->engine()->Destroy(gameObject(), 2.0f); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "FireMissileLife",
                                      [](engine::TypeRegistry& r) { r.Component<FireMissileLife>("FireMissileLife"); });
}  // namespace

}  // namespace game
