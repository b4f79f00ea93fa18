/*
 * Registers the event list and its OnEvent call by name; ButtonEventsAssign also calls OnEvent
 * directly, after its own OnButtonClick list.
 */
#include "game/missions/ConditionalTriggerEvents.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ConditionalTriggerEvents", [](engine::TypeRegistry& r) {
    r.Component<ConditionalTriggerEvents>("ConditionalTriggerEvents")
        .Field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent)
        .Method("OnEvent", &ConditionalTriggerEvents::OnEvent);
});
}  // namespace

}  // namespace game
