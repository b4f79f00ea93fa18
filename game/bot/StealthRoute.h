#pragma once
#include <cstddef>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class BotRouteHints;

// The bot's walk along a mission's BotRouteHints: to each point in turn, waiting there as long as
// the hint says, before the mission's own targets. It reads nothing but the hints and the hero.
class StealthRoute {
public:
    static constexpr float kReach = 0.8f;  // metres (flat) from a point that count as there

    struct Step {
        bool active = false;                // the route is not done: follow it
        engine::GameObject* point = nullptr;  // where to walk; null while waiting at a point
        engine::Vec3 position{0.0f};
    };
    // The next step for the hero at `hero`; dt in seconds.
    Step Next(engine::GameObject* missionRoot, const engine::Vec3& hero, float dt);
    void Reset();

private:
    engine::Ref<BotRouteHints> hints_;
    size_t index_ = 0;
    bool arrived_ = false;
    float waited_ = 0;
};

}  // namespace game
