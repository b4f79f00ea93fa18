/*
 * Registers the transition row as a plain record, so it is stored inside its state's Transitions
 * list, while its three fields refer to shared assets by the names given here.
 */
#include "game/ai/AITransition.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/ai/AICondition.h"
#include "game/ai/AIState.h"

namespace game {
namespace {
const engine::TypeRegistrar registrar(kGameTypes, "AITransition", [](engine::TypeRegistry& r) {
    r.Record<AITransition>("AITransition")
        .Field("Condition", &AITransition::Condition)
        .Field("TrueState", &AITransition::TrueState)
        .Field("FalseState", &AITransition::FalseState);
});
}  // namespace
}  // namespace game
