#pragma once
#include <string>

#include "engine/core/Asset.h"

namespace game {

class AIController;

// A test a transition asks every tick. A shared asset like AIAction; it may have effects on the
// controller's animator (cross-fades), so asking it is not free of them.
class AICondition : public engine::Asset {
public:
    virtual bool Condition(AIController& controller) = 0;
    virtual void DrawGizmos(AIController& controller) {}
    // As AIAction::MissingFor.
    virtual std::string MissingFor(const AIController& controller) const { return {}; }
};

}  // namespace game
