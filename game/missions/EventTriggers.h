#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// Fires an event list at each life-cycle moment of its object.
class EventTriggers : public engine::Component {
public:
    engine::EventList OnAwakeEvent;
    engine::EventList OnEnableEvent;
    engine::EventList OnStartEvent;
    engine::EventList OnDisableEvents;

    void Awake() override { OnAwakeEvent.Invoke(); }
    void OnEnable() override { OnEnableEvent.Invoke(); }
    void Start() override { OnStartEvent.Invoke(); }
    void OnDisable() override { OnDisableEvents.Invoke(); }
};

}  // namespace game
