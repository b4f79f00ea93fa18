/*
 * Lends a shared button to one object at a time. AssignEvents shows the button and makes this
 * object its only listener; Events runs on the press and gives the button back, and CancelEvents
 * gives it back without running anything. ConditionalEvents is read at the press, so it can still
 * be swapped after the button was assigned.
 */
#include "game/missions/ButtonEventsAssign.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/Button.h"
#include "game/GameModule.h"
#include "game/missions/ConditionalTriggerEvents.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

void ButtonEventsAssign::AssignEvents() {
    if (!Button)
        if (auto* ui = UIManager::Instance()) Button = ui->ActionButton;
    if (!Button) {
        Log::Error("ButtonEventsAssign on '" + name() + "': no button set and no UIManager ActionButton to take");
        return;
    }
    Button->gameObject()->SetActive(true);
    // Drops whatever another object had put on the button, and keeps a repeated AssignEvents from
    // running the events twice per press.
    Button->onClick.RemoveAllListeners();
    // The listener stays on the button and may outlive this component, so it holds a Ref and tests
    // it before the call.
    Ref<ButtonEventsAssign> self(this);
    Button->onClick.AddListener([self] {
        if (self) self->Events();
    });
}

// The cleanup comes after both event lists, so a listener that assigns this same button again has
// its assignment cleared and the button hidden.
void ButtonEventsAssign::Events() {
    OnButtonClick.Invoke();
    if (ConditionalEvents) ConditionalEvents->OnEvent();
    if (Button) {
        Button->onClick.RemoveAllListeners();
        Button->gameObject()->SetActive(false);
    }
}

// Clears all the button's listeners, including those of another object that has taken the same
// button since.
void ButtonEventsAssign::CancelEvents() {
    if (!Button) return;
    Button->gameObject()->SetActive(false);
    Button->onClick.RemoveAllListeners();
}

void ButtonEventsAssign::AddConditionalEvent(ConditionalTriggerEvents* events) { ConditionalEvents.Reset(events); }
void ButtonEventsAssign::RemoveConditionalEvent() { ConditionalEvents.Reset(); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ButtonEventsAssign", [](engine::TypeRegistry& r) {
    r.Component<ButtonEventsAssign>("ButtonEventsAssign")
        .Field("Button", &ButtonEventsAssign::Button)
        .Field("OnButtonClick", &ButtonEventsAssign::OnButtonClick)
        .Field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents)
        .Method("AssignEvents", &ButtonEventsAssign::AssignEvents)
        .Method("CancelEvents", &ButtonEventsAssign::CancelEvents)
        .Method("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent)
        .Method("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);
});
}  // namespace

}  // namespace game
