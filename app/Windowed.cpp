#include "app/Windowed.h"
#include "app/GraphicsPreferences.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace app {
namespace {
// Turns a window event into input-kit feeds.
void FeedInput(const WindowEvent& e) {
    switch (e.type) {
        case WindowEventType::KeyDown:
        case WindowEventType::KeyUp:
            if (e.repeat) return;
            Input::FeedKey(e.key, e.type == WindowEventType::KeyDown);
            return;
        case WindowEventType::MouseMove: Input::FeedMouseMove(e.position, e.delta); return;
        case WindowEventType::MouseDown:
        case WindowEventType::MouseUp:
            Input::FeedMouseMove(e.position, Vec2(0.0f));
            Input::FeedMouseButton(e.button, e.type == WindowEventType::MouseDown);
            return;
        case WindowEventType::Scroll: Input::FeedScroll(e.scroll); return;
        case WindowEventType::TouchDown: Input::FeedTouch(int(e.finger), e.position, TouchPhase::Began); return;
        case WindowEventType::TouchMove: Input::FeedTouch(int(e.finger), e.position, TouchPhase::Moved); return;
        case WindowEventType::TouchUp: Input::FeedTouch(int(e.finger), e.position, TouchPhase::Ended); return;
        case WindowEventType::GamepadAxis:
            if (e.axis >= 0 && e.axis < kGamepadAxisCount) Input::FeedGamepadAxis(GamepadAxis(e.axis), e.value);
            return;
        case WindowEventType::GamepadButtonDown:
        case WindowEventType::GamepadButtonUp:
            if (e.button >= 0 && e.button < kGamepadButtonCount)
                Input::FeedGamepadButton(GamepadButton(e.button), e.type == WindowEventType::GamepadButtonDown);
            return;
        default: return;
    }
}

class PauseState {
public:
    explicit PauseState(Engine& e) : engine_(e) {}
    // Paused while the window is unfocused or minimised; broadcast only on a change.
    void Update(bool focused, bool minimised) {
        focused_ = focused;
        minimised_ = minimised;
        bool paused = !focused_ || minimised_;
        if (paused == paused_) return;
        paused_ = paused;
        if (paused) Input::FeedReleaseAll();
        Application::SetPaused(paused);
        engine_.BroadcastApplicationPause(paused);
    }
    bool focused() const { return focused_; }
    bool minimised() const { return minimised_; }

private:
    Engine& engine_;
    bool focused_ = true, minimised_ = false, paused_ = false;
};
}  // namespace

int RunWindowed(Engine& engine, const WindowOptions& options) {
    Renderer* renderer = engine.GetService<Renderer>();
    if (!renderer || !renderer->started()) {
        Log::Error("no window to run in: the renderer is not installed (run with --headless)");
        return 1;
    }
    Window& window = renderer->window();
    Application::SetUrlHandler([](const std::string& url) { return Window::OpenUrl(url); });
    Screen::SetSize(window.drawableWidth(), window.drawableHeight());
    Input::SetTouchScreen(window.hasTouchScreen());  // on-screen controls show before any input there

    InstallGraphicsPreferences(engine);
    PauseState pause(engine);
    double last = Window::Seconds();
    long frames = 0;
    bool running = true;
    while (running) {
        double frameStart = Window::Seconds();
        WindowEvent e;
        while (window.Poll(e)) {
            switch (e.type) {
                case WindowEventType::Quit: running = false; break;
                case WindowEventType::Resized: Screen::SetSize(int(e.size.x), int(e.size.y)); break;
                case WindowEventType::FocusLost: pause.Update(false, pause.minimised()); break;
                case WindowEventType::FocusGained: pause.Update(true, pause.minimised()); break;
                case WindowEventType::Minimized: pause.Update(pause.focused(), true); break;
                case WindowEventType::Restored: pause.Update(pause.focused(), false); break;
                case WindowEventType::KeyDown:
                    if (e.key == KeyCode::F11 && !e.repeat) {
                        ToggleFullscreen(engine);  // stored, as the settings panel's switch is
                        break;
                    }
                    FeedInput(e);
                    break;
                default: FeedInput(e); break;
            }
        }
        if (!running) break;

        double now = Window::Seconds();
        float dt = options.fixedFrameTime > 0 ? options.fixedFrameTime : float(now - last);
        last = now;
        engine.Frame(dt);  // renders and presents in the render phase
        ++frames;

        if (Application::quitRequested()) running = false;
        if (options.frames > 0 && frames >= options.frames) running = false;
        if (options.seconds > 0 && Time::unscaledTime() + 1e-6 >= options.seconds) running = false;

        // Pace to the target rate; vsync (when on) already blocks in the present.
        int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : options.frameRateCap;
        if (pause.minimised() && fps <= 0) fps = 30;  // nothing is seen: do not spin
        if (fps > 0 && options.fixedFrameTime <= 0) Window::Sleep(frameStart + 1.0 / fps - Window::Seconds());
    }

    if (!options.screenshotPath.empty()) {
        if (!SaveScreenshot(engine, options.screenshotPath)) return 1;
        Log::Info("screenshot written to " + options.screenshotPath);
    }
    return 0;
}

int RunWindowed(Engine& engine, const Options& options) {
    RenderOptions render;
    if (!InstallRender(engine, render)) return 1;  // the reason is logged, with the --headless hint
    WindowOptions w;
    w.screenshotPath = options.screenshot;
    w.frames = options.frames.value_or(0);
    w.seconds = options.seconds.value_or(0);
    w.frameRateCap = 60;  // the game's own rate when it sets none and vsync is refused
    return RunWindowed(engine, w);
}

}  // namespace app
