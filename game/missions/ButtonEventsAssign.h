#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace engine::ui {
class Button;
}

namespace game {

class ConditionalTriggerEvents;

// Points the HUD's one context action button at this object's events: one press runs them once,
// then the button disappears.
class ButtonEventsAssign : public engine::Component {
public:
    engine::Ref<engine::ui::Button> Button;  // empty: the UI manager's ActionButton, taken and kept
    engine::EventList OnButtonClick;
    engine::Ref<ConditionalTriggerEvents> ConditionalEvents;  // may be empty

    void AssignEvents();
    void Events();  // the click listener
    void CancelEvents();
    void AddConditionalEvent(ConditionalTriggerEvents* events);
    void RemoveConditionalEvent();
};

}  // namespace game
