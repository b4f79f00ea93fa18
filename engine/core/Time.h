#pragma once
#include "engine/core/Clock.h"

namespace engine {

// The current engine's frame clock. Everything is in seconds. Scaled values follow timeScale;
// "unscaled"/"realtime" do not. Each read is two loads (the clock pointer, then the field), so it
// is fine in hot loops. With no engine the reads give a fresh engine's values (all zero, scale 1).
class Time {
public:
    static float deltaTime() { return clock_->delta; }  // frame time x timeScale (frame time capped at 1/3 s)
    static float unscaledDeltaTime() { return clock_->unscaledDelta; }
    static float time() { return float(clock_->time); }  // scaled seconds since start
    static double timeAsDouble() { return clock_->time; }
    static float unscaledTime() { return float(clock_->unscaledTime); }
    static float realtimeSinceStartup() { return float(clock_->realtime); }
    static double realtimeAsDouble() { return clock_->realtime; }
    static float fixedDeltaTime() { return clock_->fixedDelta; }
    static float fixedTime() { return float(clock_->fixedTime); }
    static float timeScale() { return clock_->scale; }
    // The current engine's scale; negative values are clamped to 0. Without an engine: asserts.
    static void setTimeScale(float s);
    static long frameCount() { return clock_->frames; }
    static bool inFixedStep() { return clock_->inFixed; }

    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

private:
    friend class Engine;  // points clock_ at the current engine's clock
    static constexpr Clock kIdle{};
    static inline const Clock* clock_ = &kIdle;
};

}  // namespace engine
