#include "game/missions/TriggerEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "game/GameModule.h"
#include "game/missions/ButtonEventsAssign.h"
#include "game/missions/ConditionalTriggerEvents.h"
#include "game/missions/TagList.h"

namespace game {

using namespace engine;

bool TriggerEvents::CheckTags(const Collider& other, const std::string& tag) { return other.CompareTag(tag); }

void TriggerEvents::AddOnEnterConditionalEvent(ConditionalTriggerEvents* events) { OnEnterConditionalEvents.Reset(events); }
void TriggerEvents::AddOnExitConditionalEvent(ConditionalTriggerEvents* events) { OnExitConditionalEvents.Reset(events); }
void TriggerEvents::RemoveOnEnterConditionalEvent() { OnEnterConditionalEvents.Reset(); }
void TriggerEvents::RemoveOnExitConditionalEvent() { OnExitConditionalEvents.Reset(); }

void TriggerEvents::OnTriggerEnter(Collider& other) {
    for (int n = CountTagMatches(TriggerTags, other); n > 0; --n) {
        OnTriggerEnterEvent.Invoke();
        // Tested on each pass after the list has run, so a handler set or removed by a listener
        // takes effect at once.
        if (OnEnterConditionalEvents) OnEnterConditionalEvents->OnEvent();
    }
}

void TriggerEvents::OnTriggerExit(Collider& other) {
    for (int n = CountTagMatches(TriggerTags, other); n > 0; --n) {
        OnTriggerExitEvent.Invoke();
        if (OnExitConditionalEvents) OnExitConditionalEvents->OnEvent();
        // Leaving also hides the button bound by a ButtonEventsAssign on this object, after both
        // exit actions have run.
        if (auto* binder = gameObject()->GetComponent<ButtonEventsAssign>())
            if (binder->Button) binder->Button->gameObject()->SetActive(false);
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "TriggerEvents", [](engine::TypeRegistry& r) {
    r.Component<TriggerEvents>("TriggerEvents")
        .Field("TriggerTags", &TriggerEvents::TriggerTags)
        .Field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent)
        .Field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent)
        .Field("OnEnterConditionalEvents", &TriggerEvents::OnEnterConditionalEvents)
        .Field("OnExitConditionalEvents", &TriggerEvents::OnExitConditionalEvents)
        .Method("AddOnEnterConditionalEvent", &TriggerEvents::AddOnEnterConditionalEvent)
        .Method("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent)
        .Method("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent)
        .Method("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent);
});
}  // namespace

}  // namespace game
