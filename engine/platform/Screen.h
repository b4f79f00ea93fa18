#pragma once

namespace engine {

// The current engine's drawable area in pixels and display switches. Headless runs use 1280x720
// unless told otherwise. With no engine the reads give those defaults and the setters assert.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int w, int h);  // sizes below 1 become 1
    static void SetDpi(float d);
    static bool sleepTimeoutNever();
    static void setSleepTimeoutNever(bool v);
};

}  // namespace engine
