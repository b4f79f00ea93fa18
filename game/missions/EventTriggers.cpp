/*
 * Registers the four event lists as fields; the handlers that fire them are inline in the header
 * and are not registered, so they cannot be called by name from here.
 */
#include "game/missions/EventTriggers.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "EventTriggers", [](engine::TypeRegistry& r) {
    r.Component<EventTriggers>("EventTriggers")
        .Field("OnAwakeEvent", &EventTriggers::OnAwakeEvent)
        .Field("OnEnableEvent", &EventTriggers::OnEnableEvent)
        .Field("OnStartEvent", &EventTriggers::OnStartEvent)
        .Field("OnDisableEvents", &EventTriggers::OnDisableEvents);
});
}  // namespace

}  // namespace game
