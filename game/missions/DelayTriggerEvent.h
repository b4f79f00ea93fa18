#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Text;
}

namespace game {

// Fires Events after a delay: a visible whole-second countdown when TimerText is set (scaled time
// always), otherwise a plain wait in scaled or real time.
class DelayTriggerEvent : public engine::Component {
public:
    engine::EventList Events;
    engine::Ref<engine::ui::Text> TimerText;  // optional countdown label
    bool IgnoreTimeScale = false;             // plain delay only: count real seconds

    void TriggerEvent(float time);  // each call runs its own countdown
    engine::Routine TriggerEventIEnumerator(float time);
};

}  // namespace game
