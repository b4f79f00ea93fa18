#pragma once

namespace engine {

// The game's drawable area in pixels. Headless runs use 1280x720 unless told otherwise.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void SetSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }
    static void SetDpi(float d) { dpi_ = d; }
    static bool sleepTimeoutNever() { return neverSleep_; }
    static void setSleepTimeoutNever(bool v) { neverSleep_ = v; }

private:
    static inline int width_ = 1280, height_ = 720;
    static inline float dpi_ = 96.0f;
    static inline bool neverSleep_ = false;
};

}  // namespace engine
