/*
 * Asks the engine to destroy the object from within its own creation callback, so the component
 * keeps no state and has no per-frame work.
 */
#include "game/combat/DestroySelf.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void DestroySelf::Awake() { gameObject()->engine()->Destroy(gameObject()); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "DestroySelf",
                                      [](engine::TypeRegistry& r) { r.Component<DestroySelf>("DestroySelf"); });
}  // namespace

}  // namespace game
