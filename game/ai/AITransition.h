#pragma once
#include <memory>

namespace game {

class AICondition;
class AIState;

// One row of a state's transitions: the state chosen when Condition holds, and when it does not.
struct AITransition {
    std::shared_ptr<AICondition> Condition;
    std::shared_ptr<AIState> TrueState;
    std::shared_ptr<AIState> FalseState;
};

}  // namespace game
