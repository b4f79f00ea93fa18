#pragma once
#include "engine/core/Component.h"

namespace game {

// On a waypoint: how long an AI waits on reaching it.
class WaypointPatrolTimer : public engine::Component {
public:
    float waitTimer = 1;  // seconds of scaled time
};

}  // namespace game
