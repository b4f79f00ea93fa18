/*
 * Registers AICondition, whose test is left to subclasses, as an asset type of the kGameTypes
 * group with isolated load errors.
 */
#include "game/ai/AICondition.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {
namespace {
const engine::TypeRegistrar registrar(kGameTypes, "AICondition", [](engine::TypeRegistry& r) {
    r.Asset<AICondition>("AICondition").IsolateLoadErrors();
});
}  // namespace
}  // namespace game
