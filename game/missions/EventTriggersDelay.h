#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Routine.h"

namespace game {

// Fires OnEnableEvent EnableDelay seconds after every enable; disabling cancels the wait.
class EventTriggersDelay : public engine::Component {
public:
    float EnableDelay = 0;  // seconds of scaled time
    engine::EventList OnEnableEvent;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine DelayRoutine();
    engine::RoutineHandle waiting_;
};

}  // namespace game
