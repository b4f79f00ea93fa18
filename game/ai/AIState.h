#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "game/ai/AITransition.h"

namespace game {

class AIAction;
class AIController;

// A state of the AI state machine: actions run in order every tick, then every transition is
// asked in order. Shared between AIs; it holds no per-AI data.
class AIState : public engine::Asset {
public:
    std::vector<std::shared_ptr<AIAction>> Actions;
    std::vector<AITransition> Transitions;

    void UpdateState(AIController& controller);
    void DoAction(AIController& controller);
    // Every transition is asked, also after an earlier one changed the controller's state, so
    // the last change in array order wins.
    void CheckTransition(AIController& controller);
    void UpdateStateGizmos(AIController& controller);

    // An empty action, condition or state slot is a load error of this file.
    std::string Validate() override;
    void ReleaseAssetLinks() override;
};

}  // namespace game
