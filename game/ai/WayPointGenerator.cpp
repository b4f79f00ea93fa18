/*
 * Registers the route component with its waypoint list and editor radius; it has no behaviour
 * here, as PatrolAction reads the list and does the walking.
 */
#include "game/ai/WayPointGenerator.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {
namespace {
const engine::TypeRegistrar registrar(kGameTypes, "WayPointGenerator", [](engine::TypeRegistry& r) {
    r.Component<WayPointGenerator>("WayPointGenerator")
        .Field("waypoints", &WayPointGenerator::waypoints)
        .Field("GizmozRadius", &WayPointGenerator::GizmozRadius);
});
}  // namespace
}  // namespace game
