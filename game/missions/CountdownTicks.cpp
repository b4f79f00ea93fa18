#include "game/missions/CountdownTicks.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/missions/Timer.h"

namespace game {

void CountdownTicks::Start() {
    timer_.Reset(GetComponent<Timer>());
    source_.Reset(GetComponent<engine::AudioSource>());
    if (!timer_ || !source_)
        engine::Log::Warning("CountdownTicks on '" + gameObject()->transform()->Path() +
                             "' needs a Timer and an AudioSource on its object; it stays silent");
}

void CountdownTicks::Update() {
    Timer* t = timer_.get();
    if (!t || !t->timerIsRunning) {
        shownSecond_ = 0;
        return;
    }
    const int second = int(std::ceil(t->remaining() - 1e-4f));  // the clock's running second
    // A tick as the clock enters each of its last seconds (10 left ... 1 left); none at 0, where
    // the timer's own end takes over. The first frame of a run only notes where the clock is.
    if (shownSecond_ != 0 && second < shownSecond_ && second >= 1 && second <= LastSeconds && TickClip && source_)
        source_->PlayOneShot(TickClip);
    shownSecond_ = second;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "CountdownTicks", [](engine::TypeRegistry& r) {
    r.Component<CountdownTicks>("CountdownTicks")
        .Field("TickClip", &CountdownTicks::TickClip)
        .Field("LastSeconds", &CountdownTicks::LastSeconds);
});
}  // namespace

}  // namespace game
