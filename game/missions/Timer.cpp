#include "game/missions/Timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/Text.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void Timer::StartTimer(bool state) {
    timeRemaining = TotalTime;
    if (timeText) {
        timeText->gameObject()->SetActive(state);
        if (Transform* frame = timeText->transform()->parent()) frame->gameObject()->SetActive(state);
    }
    timerIsRunning = state;
}

void Timer::Update() {
    if (!timerIsRunning) return;
    if (timeRemaining > 0) {
        timeRemaining -= Time::deltaTime();
        DisplayTime(timeRemaining);
    } else {
        Log::Info("Time has run out!");
        timeRemaining = 0;
        // Stopping comes before the events, so a listener that calls StartTimer(true) starts a new
        // countdown that stays running.
        StartTimer(false);
        OnTimerEndEvents.Invoke();
    }
}

std::string Timer::ClockText(float timeToDisplay) {
    // Adding 1 before flooring shows the running second: 59.5 left becomes 60.5, hence 01:00, and
    // 0.4 left becomes 00:01.
    float t = timeToDisplay + 1;
    long minutes = long(std::floor(t / 60));
    long seconds = long(std::floor(std::fmod(t, 60.0f)));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes, seconds);
    return buf;
}

void Timer::DisplayTime(float timeToDisplay) {
    if (timeText) timeText->text = ClockText(timeToDisplay);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "Timer", [](engine::TypeRegistry& r) {
    r.Component<Timer>("Timer")
        .Field("TotalTime", &Timer::TotalTime)
        .Field("timerIsRunning", &Timer::timerIsRunning)
        .Field("timeText", &Timer::timeText)
        .Field("OnTimerEndEvents", &Timer::OnTimerEndEvents)
        .Method("StartTimer", &Timer::StartTimer);
});
}  // namespace

}  // namespace game
