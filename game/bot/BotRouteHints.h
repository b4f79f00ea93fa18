#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// For the autoplay bot only (the game never reads it): a designer's route through a level, the
// points in walking order and the seconds to wait on reaching each, so the bot can time a
// crossing without knowing what the guards are doing.
class BotRouteHints : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> Points;
    std::vector<float> Waits;  // seconds waited on arriving at the point of the same index; missing = 0
};

}  // namespace game
