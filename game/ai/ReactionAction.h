#pragma once
#include <string>

#include "game/ai/AIAction.h"

namespace game {

// Plays a reaction (body and face cross-fades) and marks the AI as reacting, which holds its agent.
class ReactionAction : public AIAction {
public:
    bool SingleReactionState = true;          // once per entry into the state
    std::string ReactionAnimationName;        // animator state; empty: none
    std::string ReactionFacialAnimationName;  // animator state; empty: none

    void Act(AIController& controller) override;
};

}  // namespace game
