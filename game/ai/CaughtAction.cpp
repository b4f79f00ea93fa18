/*
 * Hands every Act call straight to the controller's Caught and keeps no state; the type is
 * registered as an asset based on AIAction, without fields.
 */
#include "game/ai/CaughtAction.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/ai/AIController.h"

namespace game {

void CaughtAction::Act(AIController& controller) { controller.Caught(); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "CaughtAction", [](engine::TypeRegistry& r) {
    r.Asset<CaughtAction>("CaughtAction").Base<AIAction>();
});
}  // namespace

}  // namespace game
