/*
 * Runs an event list after a delay, in one of two ways chosen when the routine starts. With a
 * label, it counts down frame by frame and hides the label at the end; without one, it waits once,
 * in scaled or real time. Nothing here cancels a started delay.
 */
#include "game/missions/DelayTriggerEvent.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/Text.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

namespace {

// A whole number, rounded half away from zero ("F0").
std::string WholeNumber(float v) {
    char buf[32];
    // Rounds before printing because "%.0f" alone normally takes halves to the even number: 2.5
    // would print as 2, not 3.
    std::snprintf(buf, sizeof buf, "%.0f", double(std::round(v)));
    return buf;
}

}  // namespace

void DelayTriggerEvent::TriggerEvent(float time) { StartRoutine(TriggerEventIEnumerator(time)); }

Routine DelayTriggerEvent::TriggerEventIEnumerator(float time) {
    if (TimerText) {
        float remaining = time;
        // A time of 0 skips the loop and fires at once.
        while (!math::Approximately(remaining, 0.0f)) {
            if (!TimerText) break;  // the label went away mid-count: finish without it
            TimerText->gameObject()->SetActive(true);
            // MoveTowards stops exactly at 0, which ends the loop. The step comes before the text,
            // so at 0.1 s a frame a 3 s delay first shows 2.9 as "3", and the label already reads
            // "0" below half a second.
            remaining = math::MoveTowards(remaining, 0.0f, Time::deltaTime());
            TimerText->text = WholeNumber(remaining);
            co_await NextFrame{};
        }
        if (TimerText) TimerText->gameObject()->SetActive(false);
        Events.Invoke();
    } else {
        if (IgnoreTimeScale)
            co_await WaitForSecondsRealtime{time};
        else
            co_await WaitForSeconds{time};
        Events.Invoke();
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "DelayTriggerEvent", [](engine::TypeRegistry& r) {
    r.Component<DelayTriggerEvent>("DelayTriggerEvent")
        .Field("Events", &DelayTriggerEvent::Events)
        .Field("TimerText", &DelayTriggerEvent::TimerText)
        .Field("IgnoreTimeScale", &DelayTriggerEvent::IgnoreTimeScale)
        .Method("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
});
}  // namespace

}  // namespace game
