#pragma once
#include "game/ai/AIAction.h"

namespace game {

// Walks the controller's route: heads for the current waypoint, and on arriving waits that
// waypoint's WaypointPatrolTimer and moves on to the next, looping.
class PatrolAction : public AIAction {
public:
    float PatrolSpeed = 0.5f;  // m/s, the agent's speed while patrolling

    void Act(AIController& controller) override { Patrol(controller); }
    void Patrol(AIController& controller);
    std::string MissingFor(const AIController& controller) const override;
};

}  // namespace game
