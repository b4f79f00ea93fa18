#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Timer;

// Ticks through a countdown's last seconds: one tick as the running clock enters each of the
// last `LastSeconds` whole seconds (10, 9, ... 1 left), on the sound source beside the timer.
class CountdownTicks : public engine::Component {
public:
    engine::AssetRef<engine::AudioClip> TickClip;
    int LastSeconds = 10;  // whole seconds at the end that tick

    void Start() override;
    void Update() override;

private:
    engine::Ref<Timer> timer_;
    engine::Ref<engine::AudioSource> source_;
    int shownSecond_ = 0;  // the running second last seen (the clock rounds up), 0 when stopped
};

}  // namespace game
