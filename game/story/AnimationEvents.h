#pragma once
#include <string>

#include "engine/core/EventList.h"

namespace game {

// One named animation event and what it runs.
struct AnimationEvents {
    std::string EventCallBack;  // the event's name, matched exactly (case-sensitive)
    engine::EventList OnEventCallBack;
};

}  // namespace game
