#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// One patrol route: its waypoints in walking order; the last leads back to the first.
class WayPointGenerator : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> waypoints;
    float GizmozRadius = 1;  // metres, the spheres the editor draws at the waypoints
};

}  // namespace game
