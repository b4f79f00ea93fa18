#pragma once
#include "game/ai/AIAction.h"

namespace game {

// Heads for the player at ChaseSpeed, cancelling any waypoint wait.
class ChaseAction : public AIAction {
public:
    float ChaseSpeed = 1;  // m/s, the agent's speed while chasing

    void Act(AIController& controller) override { Chase(controller); }
    void Chase(AIController& controller);
};

}  // namespace game
