/*
 * Ends a spawned effect by handing its object to the engine's delayed Destroy in Start, with no
 * state kept here.
 */
#include "game/enemies/FireballDestroy.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

// The delay counts from Start, so it is independent of when the effect was set up.
void FireballDestroy::Start() { gameObject()->engine()->Destroy(gameObject(), 5.0f); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "FireballDestroy",
                                      [](engine::TypeRegistry& r) { r.Component<FireballDestroy>("FireballDestroy"); });
}  // namespace

}  // namespace game
