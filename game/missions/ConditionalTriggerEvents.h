#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// A named, swappable event list that triggers and the action button fire through OnEvent.
class ConditionalTriggerEvents : public engine::Component {
public:
    engine::EventList OnTriggerEvent;

    void OnEvent() { OnTriggerEvent.Invoke(); }
};

}  // namespace game
