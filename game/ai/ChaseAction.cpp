/*
 * Steers the chase by writing to the controller: agent speed, Stay and target are set again on
 * each call, and the action itself holds nothing per AI.
 */
#include "game/ai/ChaseAction.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/GameModule.h"
#include "game/ai/AIController.h"

namespace game {

void ChaseAction::Chase(AIController& c) {
    if (c.agent) c.agent->speed = ChaseSpeed;
    c.Stay = false;
    // Copied even when Player is null, which leaves the AI without a target.
    c.target = c.Player;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ChaseAction", [](engine::TypeRegistry& r) {
    r.Asset<ChaseAction>("ChaseAction").Base<AIAction>().Field("ChaseSpeed", &ChaseAction::ChaseSpeed);
});
}  // namespace

}  // namespace game
