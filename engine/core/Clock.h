#pragma once

namespace engine {

// One engine's frame clock, in seconds. The engine advances it in Frame; Time reads the current
// engine's. Sums are doubles so that many small frames add up exactly enough for timers.
struct Clock {
    float delta = 0;           // frame time x scale; the fixed step inside a fixed step
    float unscaledDelta = 0;   // frame time, capped at Time::kMaxFrameTime
    float fixedDelta = 0.02f;  // seconds of scaled time per fixed step
    float scale = 1;           // >= 0
    double time = 0;           // scaled seconds since the engine began
    double unscaledTime = 0;   // capped frame times summed
    double realtime = 0;       // uncapped frame times summed
    double fixedTime = 0;      // fixed steps summed
    long frames = 0;           // frames begun
    bool inFixed = false;      // inside a fixed step
};

}  // namespace engine
