#include "game/missions/EventTriggersDelay.h"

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

}  // namespace game
