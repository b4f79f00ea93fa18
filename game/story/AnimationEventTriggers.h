#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/story/AnimationEvents.h"

namespace game {

// Where a humanoid's named animation events go while an action that handed it over plays.
class AnimationEventTriggers : public engine::Component {
public:
    std::vector<AnimationEvents> AnimationCallBacks;

    // Runs the first record named str; nothing when none is.
    void EventTrigger(std::string str);
};

}  // namespace game
