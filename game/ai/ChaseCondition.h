#pragma once
#include <string>

#include "engine/core/Math.h"
#include "game/ai/AICondition.h"

namespace game {

// Holds while the player is closer than ChaseRadius; on losing it, plays TargetLostAnimationState.
class ChaseCondition : public AICondition {
public:
    std::string TargetLostAnimationState = "TargetLost";
    float ChaseRadius = 5;                      // metres
    engine::Color GizmozColor{1, 1, 1, 1};      // editor drawing only

    bool Condition(AIController& controller) override;
};

}  // namespace game
