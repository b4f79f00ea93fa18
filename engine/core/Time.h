#pragma once

namespace engine {

// Frame clock. Everything is in seconds. Scaled values follow timeScale; "unscaled"/"realtime" do not.
class Time {
public:
    static float deltaTime() { return delta_; }  // frame time x timeScale (frame time capped at 1/3 s)
    static float unscaledDeltaTime() { return unscaledDelta_; }
    static float time() { return float(time_); }  // scaled seconds since start
    static double timeAsDouble() { return time_; }
    static float unscaledTime() { return float(unscaledTime_); }
    static float realtimeSinceStartup() { return float(realtime_); }
    static double realtimeAsDouble() { return realtime_; }
    static float fixedDeltaTime() { return fixedDelta_; }
    static float fixedTime() { return float(fixedTime_); }
    static float timeScale() { return scale_; }
    static void setTimeScale(float s);  // negative values are clamped to 0
    static long frameCount() { return frames_; }
    static bool inFixedStep() { return inFixed_; }

    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

private:
    friend class Engine;
    static inline float delta_ = 0, unscaledDelta_ = 0, fixedDelta_ = 0.02f, scale_ = 1;
    static inline double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0;
    static inline long frames_ = 0;
    static inline bool inFixed_ = false;
};

}  // namespace engine
