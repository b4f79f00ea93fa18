/*
 * Registers the waypoint's wait time as component data; PatrolAction::MissingFor requires this
 * component on each waypoint of a route.
 */
#include "game/ai/WaypointPatrolTimer.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {
namespace {
const engine::TypeRegistrar registrar(kGameTypes, "WaypointPatrolTimer", [](engine::TypeRegistry& r) {
    r.Component<WaypointPatrolTimer>("WaypointPatrolTimer").Field("waitTimer", &WaypointPatrolTimer::waitTimer);
});
}  // namespace
}  // namespace game
