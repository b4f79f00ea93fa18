#include "app/Windowed.h"
#include "app/GraphicsPreferences.h"

#include <cassert>
#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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
        // A key let go while another window has the focus sends no KeyUp here; without this it
        // would still count as held after the pause.
        if (paused) Input::FeedReleaseAll();
        Application::SetPaused(paused);
        engine_.BroadcastApplicationPause(paused);
    }
    bool focused() const { return focused_; }
    bool minimised() const { return minimised_; }

private:
    Engine& engine_;
    // Starts as focused and running, so a FocusGained event at startup changes nothing and
    // broadcasts nothing.
    bool focused_ = true, minimised_ = false, paused_ = false;
};

// One window frame at a time: the desktop loops over Step and paces itself; the browser calls
// Step from its animation frames, so nothing here ever blocks.
class WindowLoop {
public:
    WindowLoop(Engine& engine, const WindowOptions& options, Window& window)
        : engine_(engine), options_(options), window_(window), pause_(engine) {
        last_ = Window::Seconds();
    }

    // Events, one engine frame, the limits; false once the loop should end (nothing is run then).
    bool Step() {
        if (!running_) return false;
        frameStart_ = Window::Seconds();
        WindowEvent e;
        while (window_.Poll(e)) {
            switch (e.type) {
                case WindowEventType::Quit: running_ = false; break;
                case WindowEventType::Resized: Screen::SetSize(int(e.size.x), int(e.size.y)); break;
                case WindowEventType::FocusLost: pause_.Update(false, pause_.minimised()); break;
                case WindowEventType::FocusGained: pause_.Update(true, pause_.minimised()); break;
                case WindowEventType::Minimized: pause_.Update(pause_.focused(), true); break;
                case WindowEventType::Restored: pause_.Update(pause_.focused(), false); break;
                case WindowEventType::KeyDown:
                    if (e.key == KeyCode::F11 && !e.repeat) {
                        ToggleFullscreen(engine_);  // stored, as the settings panel's switch is
                        break;
                    }
                    FeedInput(e);
                    break;
                default: FeedInput(e); break;
            }
        }
        if (!running_) return false;

        double now = Window::Seconds();
        float dt = options_.fixedFrameTime > 0 ? options_.fixedFrameTime : float(now - last_);
        if (frames_ > 0) intervals_ += now - last_;
        last_ = now;
        engine_.Frame(dt);  // renders and presents in the render phase
        work_ += Window::Seconds() - now;
        ++frames_;

        if (Application::quitRequested()) running_ = false;
        if (options_.frames > 0 && frames_ >= options_.frames) running_ = false;
        if (options_.seconds > 0 && Time::unscaledTime() + 1e-6 >= options_.seconds) running_ = false;
        return running_;
    }

    // Desktop only: waits out the rest of the frame at the target rate; vsync (when on) already
    // blocks in the present.
    void Pace() const {
        int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : options_.frameRateCap;
        if (pause_.minimised() && fps <= 0) fps = 30;  // nothing is seen: do not spin
        if (fps > 0 && options_.fixedFrameTime <= 0) Window::Sleep(frameStart_ + 1.0 / fps - Window::Seconds());
    }

    // The end of the run: the frame-time line, the screenshot. Returns the exit code.
    int Finish() {
        if (frames_ > 1) {
            char line[160];
            std::snprintf(line, sizeof line, "frames: %ld, mean frame interval %.2f ms, mean frame work %.2f ms at %dx%d",
                          frames_, 1000.0 * intervals_ / double(frames_ - 1), 1000.0 * work_ / double(frames_),
                          window_.drawableWidth(), window_.drawableHeight());
            Log::Info(line);
        }
        if (!options_.screenshotPath.empty()) {
            if (!SaveScreenshot(engine_, options_.screenshotPath)) return 1;
            Log::Info("screenshot written to " + options_.screenshotPath);
        }
        return 0;
    }

    void Finished(int code) const {
        if (options_.finished) options_.finished(code);
    }

private:
    Engine& engine_;
    WindowOptions options_;
    Window& window_;
    PauseState pause_;
    double last_ = 0, frameStart_ = 0;
    double intervals_ = 0, work_ = 0;  // seconds: between frame starts, and inside engine.Frame
    long frames_ = 0;
    bool running_ = true;
};

#ifdef __EMSCRIPTEN__
void StepInBrowser(void* arg) {
    auto* loop = static_cast<WindowLoop*>(arg);
    if (loop->Step()) return;
    emscripten_cancel_main_loop();
    int code = loop->Finish();
    loop->Finished(code);
}
#endif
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
#ifdef __EMSCRIPTEN__
    // The page's animation frames drive the loop once this returns (at once): the engine must
    // outlive main, and the loop's end runs options.finished instead of returning a code.
    static WindowLoop* loop = nullptr;
    assert(!loop && "one window loop per page");
    loop = new WindowLoop(engine, options, window);
    emscripten_set_main_loop_arg(StepInBrowser, loop, 0, 0);
    return 0;
#else
    WindowLoop loop(engine, options, window);
    while (loop.Step()) loop.Pace();
    return loop.Finish();
#endif
}

int RunWindowed(Engine& engine, const Options& options, std::function<void(int code)> finished) {
    RenderOptions render;
    if (!InstallRender(engine, render)) return 1;  // the reason is logged, with the --headless hint
    WindowOptions w;
    w.screenshotPath = options.screenshot;
    w.frames = options.frames.value_or(0);
    w.seconds = options.seconds.value_or(0);
    w.frameRateCap = 60;  // the game's own rate when it sets none and vsync is refused
    w.finished = std::move(finished);
    return RunWindowed(engine, w);
}

}  // namespace app
