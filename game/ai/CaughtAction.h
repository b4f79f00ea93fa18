#pragma once
#include "game/ai/AIAction.h"

namespace game {

// Plays the AI's caught cut-scene. Asked every tick while the state lasts: a request for a
// cut-scene already playing lets it run on.
class CaughtAction : public AIAction {
public:
    void Act(AIController& controller) override;
};

}  // namespace game
