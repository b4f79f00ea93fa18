#pragma once
#include "engine/core/Math.h"
#include "game/ai/AICondition.h"

namespace game {

// The player counts as caught closer than CaughtRadius.
class TargetCaughtCondition : public AICondition {
public:
    float CaughtRadius = 1;                  // metres
    engine::Color GizmozColor{1, 1, 1, 1};   // editor drawing only

    bool Condition(AIController& controller) override;
};

}  // namespace game
