#pragma once
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

// How a screen transition looks and how long it takes. Seconds of real time.
class TransitionSettings : public Asset {
public:
    float coverDuration = 0.5f;    // seconds from clear to fully covered
    float holdDuration = 0.0f;     // seconds the cover stays after the new scene has loaded
    float uncoverDuration = 0.5f;  // seconds from covered to clear
    Color color{0, 0, 0, 1};       // the overlay's colour; its alpha scales the overlay's opacity
    bool blocksInput = true;       // UI input is ignored while the overlay is up

    std::string Validate() override;  // negative durations are a load error
};

}  // namespace engine
