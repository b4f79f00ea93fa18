#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

// Window and GL context settings. Sizes are pixels.
struct RenderOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;   // desktop-resolution fullscreen; F11 toggles in the window loop
    bool vsync = true;         // when the driver refuses, the loop's frame cap paces frames
    bool offscreen = false;    // no visible window: the "offscreen" video driver (GL through EGL)
    std::string title = "Quorvalin";
    int shadowMapSize = 1024;  // texels per side; 0 disables shadows
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // false: frames are not drawn as they run; SaveScreenshot draws the state of the moment
    // (fast headless runs that only want a picture of their last frame).
    bool drawEveryFrame = true;
};

enum class WindowEventType {
    Quit, Resized, FocusLost, FocusGained, Minimized, Restored,
    KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, Scroll,
    TouchDown, TouchMove, TouchUp,
    GamepadAxis, GamepadButtonDown, GamepadButtonUp,
};

// One platform event, already in engine terms. Positions are drawable pixels, origin bottom-left.
struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    KeyCode key = KeyCode::None;  // KeyDown / KeyUp: the physical key (layout-independent)
    std::string buttonName;  // gamepad button name ("A", "Start", "DPadUp")
    bool repeat = false;    // key auto-repeat
    Vec2 position{0.0f};
    Vec2 delta{0.0f};       // mouse or finger motion in pixels, y up
    int button = 0;         // mouse 0 left, 1 right, 2 middle; gamepad button index
    Vec2 scroll{0.0f};      // wheel steps, y up = away from the user
    long long finger = 0;   // touch finger id
    int axis = 0;           // gamepad axis: 0 left x, 1 left y, 2 right x, 3 right y, 4 left trigger, 5 right trigger
    float value = 0;        // gamepad axis value as the device reports: sticks -1..1 (y down positive), triggers 0..1
    int gamepad = 0;        // gamepad instance
    Vec2 size{0.0f};        // Resized: the new drawable size
};

// An SDL window with an OpenGL 3.3 core context (or ES 3.0 where only that exists).
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current; false with one line in error on failure.
    bool Open(const RenderOptions& options, std::string& error);
    void Close();
    bool open() const;

    bool Poll(WindowEvent& out);  // false when no event is waiting; also applies the sleep setting
    // The screen saver follows Screen::sleepTimeoutNever() (off while it is set) from each Poll.
    void SyncScreenSaver();
    bool screenSaverEnabled() const;
    bool hasTouchScreen() const;  // a touch device is attached
    void Swap();
    void SetFullscreen(bool on);
    bool fullscreen() const;
    bool SetVsync(bool on);  // false when the driver cannot
    int drawableWidth() const;
    int drawableHeight() const;
    bool gles() const;  // the context is OpenGL ES
    std::string videoDriver() const;
    std::string glDescription() const;  // version and renderer strings
    // Drawable pixels per window point (HiDPI), for mouse positions.
    float pixelRatio() const;

    // Hands a link to the desktop's handler (the caller checks it is a web link first).
    static bool OpenUrl(const std::string& url);
    static double Seconds();  // monotonic clock
    static void Sleep(double seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
