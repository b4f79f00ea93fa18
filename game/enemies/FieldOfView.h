#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Transform;
}

namespace game {

// A visibility scanner: every 0.2 s it lists the targets within viewRadius, inside the view cone
// and with no obstacle in between, and turns its object to look at each in turn (so it ends each
// scan facing the last one found).
class FieldOfView : public engine::Component {
public:
    float viewRadius = 0;   // metres
    float viewAngle = 0;    // degrees, the full cone
    uint32_t targetMask = 0, obstacleMask = 0;
    std::vector<engine::Ref<engine::Transform>> visibleTargets;

    void Start() override { StartRoutine(FindTargetsWithDelay(0.2f)); }
    void FindVisibleTargets();

private:
    engine::Routine FindTargetsWithDelay(float delay);
};

}  // namespace game
