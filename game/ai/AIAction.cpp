/*
 * Registers AIAction, whose Act is left to subclasses, as an asset type of the kGameTypes group
 * with isolated load errors.
 */
#include "game/ai/AIAction.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {
namespace {
const engine::TypeRegistrar registrar(kGameTypes, "AIAction", [](engine::TypeRegistry& r) {
    r.Asset<AIAction>("AIAction").IsolateLoadErrors();
});
}  // namespace
}  // namespace game
