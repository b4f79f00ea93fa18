#include "game/missions/EventTriggersDelay.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void EventTriggersDelay::OnEnable() { waiting_ = StartRoutine(DelayRoutine()); }

// A disabled component on an active object keeps its routines; the wait belongs to one enable.
void EventTriggersDelay::OnDisable() {
    if (waiting_) StopRoutine(waiting_);
}

Routine EventTriggersDelay::DelayRoutine() {
    co_await WaitForSeconds{EnableDelay};
    OnEnableEvent.Invoke();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "EventTriggersDelay", [](engine::TypeRegistry& r) {
    r.Component<EventTriggersDelay>("EventTriggersDelay")
        .Field("EnableDelay", &EventTriggersDelay::EnableDelay)
        .Field("OnEnableEvent", &EventTriggersDelay::OnEnableEvent);
});
}  // namespace

}  // namespace game
