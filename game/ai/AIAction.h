#pragma once
#include <string>

#include "engine/core/Asset.h"

namespace game {

class AIController;

// One step a state runs every tick. A shared asset: it keeps only designer tuning and works on
// the controller it is given, so one asset serves every AI that names it.
class AIAction : public engine::Asset {
public:
    virtual void Act(AIController& controller) = 0;
    virtual void DrawGizmos(AIController& controller) {}
    // What this action needs of an AI's scene set-up that is missing ("no waypoints on its
    // route"), checked once when the AI loads; empty when it has all it needs.
    virtual std::string MissingFor(const AIController& controller) const { return {}; }
};

}  // namespace game
