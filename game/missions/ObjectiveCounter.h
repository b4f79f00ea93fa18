#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// Counts reached objectives, shows "done / total" on the HUD and fires at (and after) the total.
class ObjectiveCounter : public engine::Component {
public:
    int32_t totalObjectives = 0;
    engine::EventList OnObjectivesComplete;

    // Run-time state.
    int32_t objectivesComplete = 0;

    void Start() override { objectivesComplete = 0; }
    void UpdateObjectivesCounter(int obj);
};

}  // namespace game
