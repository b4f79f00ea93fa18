/*
 * Keeps the controller heading for the current waypoint of its route and steps the index on
 * arrival. The position in the route lives in the controller, so Patrol can be called again at any
 * point; MissingFor checks the same route beforehand.
 */
#include "game/ai/PatrolAction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/GameModule.h"
#include "game/ai/AIController.h"
#include "game/ai/WayPointGenerator.h"
#include "game/ai/WaypointPatrolTimer.h"

namespace game {

using namespace engine;

void PatrolAction::Patrol(AIController& c) {
    if (c.agent) c.agent->speed = PatrolSpeed;
    // A route the load check passed can still be swapped at run time (OverideWaypoints).
    if (!c.Waypoints || c.Waypoints->waypoints.empty()) return;
    auto& route = c.Waypoints->waypoints;
    // A shorter route swapped in can leave the index past its end; patrolling then restarts at the
    // first waypoint.
    if (c.CurrentWaypoint < 0 || size_t(c.CurrentWaypoint) >= route.size()) c.CurrentWaypoint = 0;
    GameObject* w = route[size_t(c.CurrentWaypoint)].get();
    c.target = Ref<Transform>(w ? w->transform() : nullptr);
    // Stay keeps one arrival from being counted again during the wait.
    if (c.ReachDestination() && !c.Stay) {
        // Called before the index moves, while it still names the waypoint just reached.
        c.PatrolWaypointStay();
        // With three waypoints, 2 becomes 3 % 3 = 0; the empty-route return above keeps the
        // divisor above zero.
        c.CurrentWaypoint = int((size_t(c.CurrentWaypoint) + 1) % route.size());
    }
}

// Returns the first problem in route order, or an empty string when there is none.
std::string PatrolAction::MissingFor(const AIController& c) const {
    if (!c.Waypoints) return "no Waypoints route";
    const auto& route = c.Waypoints->waypoints;
    if (route.empty()) return "its route '" + c.Waypoints->gameObject()->DisplayName() + "' has no waypoints";
    for (size_t i = 0; i < route.size(); ++i) {
        if (!route[i]) return "waypoint " + std::to_string(i) + " of route '" + c.Waypoints->gameObject()->DisplayName() + "' is empty";
        if (!route[i]->GetComponent<WaypointPatrolTimer>())
            return "waypoint '" + route[i]->DisplayName() + "' has no WaypointPatrolTimer";
    }
    return {};
}

namespace {
const TypeRegistrar registrar(kGameTypes, "PatrolAction", [](TypeRegistry& r) {
    r.Asset<PatrolAction>("PatrolAction").Base<AIAction>().Field("PatrolSpeed", &PatrolAction::PatrolSpeed);
});
}  // namespace

}  // namespace game
