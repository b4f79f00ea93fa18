/*
 * Opens an SDL window with an OpenGL context and translates SDL's events into the engine's own.
 * Open starts the video system if needed and tries the context versions in turn; Close releases
 * the window, context and gamepads but leaves the video system running for the next Open. Poll
 * hands out one event per call until the queue is empty, with positions in drawable pixels counted
 * from the bottom left. The video system and the reference on its GL library belong to the
 * process, so every Window shares them.
 */
#include "engine/render/Window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unordered_map>

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include "gl/GL.h"

#include "engine/platform/Screen.h"

namespace engine {
namespace {
// KeyCodeFromScancode's table is in USB HID usage ids, which SDL's scancodes are.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_0 == 39 && SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_DELETE == 76 &&
              SDL_SCANCODE_KP_ENTER == 88 && SDL_SCANCODE_KP_0 == 98 && SDL_SCANCODE_LCTRL == 224 &&
              SDL_SCANCODE_RALT == 230);

// The names follow the order of SDL's button numbers, from A = 0 to DPadRight = 14. A number
// outside that range gives an empty name.
const char* GamepadButtonName(int b) {
    static const char* names[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick",
                                  "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
    return b >= 0 && b < int(sizeof(names) / sizeof(names[0])) ? names[b] : "";
}

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    // A variable that is set but empty counts as no display.
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool g_glLibraryHeld = false;  // our own reference on SDL's GL library, taken once per video start

// Gives our library reference back while the video system that loaded the library is still up.
// Clearing the flag lets the next Open take a new one.
void QuitVideo() {
    if (g_glLibraryHeld) SDL_GL_UnloadLibrary();
    g_glLibraryHeld = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Drivers that start without a screen to show anything on. A null name is not one of them.
bool DriverIsHeadless(const char* d) {
    return d && (std::string(d) == "offscreen" || std::string(d) == "dummy" || std::string(d) == "evdev");
}
}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    bool gles = false;
    // Keyed by instance id, which the removal, axis and button events carry.
    std::unordered_map<SDL_JoystickID, SDL_GameController*> pads;

    // Mouse events come in window units from the top left, which on a high-density screen are not
    // pixels. With an 800 by 600 window and a 1600 by 1200 drawable, (100, 50) becomes (200,
    // 1100). The sizes start at 1 and the divisors are checked, so a window of no size does not
    // divide by zero.
    Vec2 ToPixels(int x, int y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        float sx = float(dw) / float(ww > 0 ? ww : 1), sy = float(dh) / float(wh > 0 ? wh : 1);
        return {float(x) * sx, float(dh) - float(y) * sy};
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() { Close(); }

bool Window::open() const { return impl_->window != nullptr; }

bool Window::Open(const RenderOptions& o, std::string& error) {
    // Opening again replaces the window, so the code below starts with no window, context or
    // gamepad held.
    Close();
    const char* envDriver = std::getenv("SDL_VIDEODRIVER");
    bool wantOffscreen = o.offscreen || (envDriver && std::string(envDriver) == "offscreen");
    // Refused before SDL is started. A driver named in the environment is given its chance, and is
    // judged by the check after the start.
    if (!wantOffscreen && !HasDisplay() && !(envDriver && *envDriver)) {
        error = "no display to open a window on; run with --headless, or set SDL_VIDEODRIVER=offscreen to render without one";
        return false;
    }
    // SDL reads this hint when the video system starts, so it has to be set before that.
    if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The video system stays up for the rest of the process once started: restarting it reloads the
    // GL driver for every window, and Mesa's EGL loses memory each time it is unloaded.
    const char* running = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    // A running video system cannot change its driver; it has to be stopped here and started again
    // below.
    if (running && o.offscreen && std::string(running) != "offscreen") QuitVideo();
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system (") + SDL_GetError() + "); run with --headless";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Such a driver starts without an error but shows nothing, so a window that is meant to be
    // seen is refused.
    if (!wantOffscreen && DriverIsHeadless(driver)) {
        error = std::string("no display to open a window on (video driver '") + (driver ? driver : "?") +
                "'); run with --headless, or set SDL_VIDEODRIVER=offscreen to render without one";
        QuitVideo();
        return false;
    }
    // A failure here is not an error: the window works without gamepads.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // One extra reference keeps the GL library loaded when windows close (see above).
    if (!g_glLibraryHeld && SDL_GL_LoadLibrary(nullptr) == 0) g_glLibraryHeld = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (wantOffscreen) flags |= SDL_WINDOW_HIDDEN;
    // The desktop kind of fullscreen covers the screen at its current resolution instead of
    // switching the display mode.
    if (o.fullscreen && !wantOffscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    struct Attempt { int profile, major, minor; bool es; };
#ifdef QV_GLES
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};  // WebGL 2
#else
    // Desktop GL first, then ES 3.0 for drivers that do not offer 3.3 core.
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
#endif
    std::string lastError;
    for (const Attempt& a : attempts) {
        // SDL keeps these attributes globally and uses them when it creates the window, so each
        // attempt clears the last one's, sets its own and makes a new window.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         o.width > 0 ? o.width : 1280, o.height > 0 ? o.height : 720, flags);
        if (!impl_->window) {
            lastError = SDL_GetError();
            continue;
        }
        impl_->context = SDL_GL_CreateContext(impl_->window);
        if (impl_->context) {
            impl_->gles = a.es;
            break;
        }
        // Read before the window is destroyed, as later SDL calls may replace the message.
        lastError = SDL_GetError();
        SDL_DestroyWindow(impl_->window);
        // Cleared so that a failure of the last attempt does not leave Close a window that is
        // already destroyed.
        impl_->window = nullptr;
    }
    // Reached when either the window or the context failed in every attempt; the message carries
    // the last attempt's reason.
    if (!impl_->context) {
        error = "cannot create an OpenGL 3.3 or ES 3.0 context (" + lastError + "); run with --headless";
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    impl_->fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    SetVsync(o.vsync);
    return true;
}

// The context goes before the window it was made for. Everything is cleared once released, so
// calling this twice, as Close and then the destructor do, is harmless.
void Window::Close() {
    for (auto& [id, pad] : impl_->pads) SDL_GameControllerClose(pad);
    impl_->pads.clear();
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    impl_->context = nullptr;
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
}

bool Window::Poll(WindowEvent& out) {
    if (!impl_->window) return false;
    SyncScreenSaver();
    SDL_Event e;
    // Each continue in the switch moves on to the next SDL event, so an event the engine has no
    // use for does not end the caller's loop early; false means the queue is empty.
    while (SDL_PollEvent(&e)) {
        // Reset for each event, so no field of a skipped one is left over.
        out = WindowEvent{};
        switch (e.type) {
            case SDL_QUIT: out.type = WindowEventType::Quit; return true;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // SDL follows the closing of the last window with SDL_QUIT, so a caller may
                    // get Quit twice for one click.
                    case SDL_WINDOWEVENT_CLOSE: out.type = WindowEventType::Quit; return true;
                    // Sent for size changes made by the program as well as by the user, unlike
                    // SDL_WINDOWEVENT_RESIZED.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        out.type = WindowEventType::Resized;
                        out.size = {float(drawableWidth()), float(drawableHeight())};
                        return true;
                    case SDL_WINDOWEVENT_FOCUS_LOST: out.type = WindowEventType::FocusLost; return true;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = WindowEventType::FocusGained; return true;
                    case SDL_WINDOWEVENT_MINIMIZED: out.type = WindowEventType::Minimized; return true;
                    case SDL_WINDOWEVENT_RESTORED: out.type = WindowEventType::Restored; return true;
                    default: continue;
                }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
                // The scancode names the key's place on the keyboard, not its letter, so bindings
                // keep their position on other layouts.
                out.key = KeyCodeFromScancode(int(e.key.keysym.scancode));
                out.repeat = e.key.repeat != 0;
                if (out.key == KeyCode::None) continue;
                return true;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) continue;  // touch is reported as touch
                out.type = WindowEventType::MouseMove;
                out.position = impl_->ToPixels(e.motion.x, e.motion.y);
                // Relative motion is in window units with y down: at a pixel ratio of 2, a move of
                // (3, 4) becomes (6, -8).
                out.delta = Vec2(float(e.motion.xrel), -float(e.motion.yrel)) * pixelRatio();
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) continue;
                out.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown : WindowEventType::MouseUp;
                out.position = impl_->ToPixels(e.button.x, e.button.y);
                // SDL counts left, middle, right as 1, 2, 3; here they are 0, 2, 1. Extra side
                // buttons are reported as 2 as well.
                out.button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                return true;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) continue;
                out.type = WindowEventType::Scroll;
                out.scroll = {float(e.wheel.x), float(e.wheel.y)};
                // Under "natural" scrolling SDL marks the values as flipped; negating them
                // restores the usual direction.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) out.scroll = -out.scroll;
                return true;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                out.type = e.type == SDL_FINGERDOWN   ? WindowEventType::TouchDown
                           : e.type == SDL_FINGERUP ? WindowEventType::TouchUp
                                                    : WindowEventType::TouchMove;
                float w = float(drawableWidth()), h = float(drawableHeight());
                // SDL gives touches as shares of the window with y down. On a 1000 by 500
                // drawable, (0.25, 0.2) becomes (250, 400).
                out.position = {e.tfinger.x * w, (1.0f - e.tfinger.y) * h};
                out.delta = {e.tfinger.dx * w, -e.tfinger.dy * h};
                out.finger = (long long)e.tfinger.fingerId;
                return true;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // Here, unlike in the other controller events, which is a device index, so the
                // instance id has to be asked from the opened pad. A pad that cannot be opened is
                // left out.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    impl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                continue;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = impl_->pads.find(e.cdevice.which);
                if (it != impl_->pads.end()) {
                    SDL_GameControllerClose(it->second);
                    impl_->pads.erase(it);
                }
                continue;
            }
            case SDL_CONTROLLERAXISMOTION: {
                out.type = WindowEventType::GamepadAxis;
                out.gamepad = int(e.caxis.which);
                out.axis = int(e.caxis.axis);
                // The raw range is -32768 to 32767, so the lowest value comes out just below -1
                // and is clamped.
                float v = float(e.caxis.value) / 32767.0f;
                out.value = v < -1 ? -1 : v;
                return true;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? WindowEventType::GamepadButtonDown
                                                              : WindowEventType::GamepadButtonUp;
                out.gamepad = int(e.cbutton.which);
                out.button = int(e.cbutton.button);
                out.buttonName = GamepadButtonName(out.button);
                return true;
            default: continue;
        }
    }
    return false;
}

bool Window::OpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

// SDL keeps the screen saver off by default; the game's "never sleep" setting decides instead.
void Window::SyncScreenSaver() {
    // Poll calls this each time, so SDL is only told when its state differs from the setting.
    const bool wantSaver = !Screen::sleepTimeoutNever();
    if (bool(SDL_IsScreenSaverEnabled()) == wantSaver) return;
    if (wantSaver)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool Window::screenSaverEnabled() const { return SDL_IsScreenSaverEnabled(); }

bool Window::hasTouchScreen() const { return SDL_GetNumTouchDevices() > 0; }

void Window::Swap() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

void Window::SetFullscreen(bool on) {
    if (!impl_->window) return;
    // The stored state follows only when SDL made the switch, so fullscreen() keeps telling the
    // truth after a failure.
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) impl_->fullscreen = on;
}

bool Window::fullscreen() const { return impl_->fullscreen; }

bool Window::SetVsync(bool on) {
    if (!impl_->window) return false;
    // Returns whether SDL accepted the interval, since a driver may refuse to change it.
    if (!on) return SDL_GL_SetSwapInterval(0) == 0;
    // Adaptive first (tears instead of halving the rate on a late frame), then plain.
    return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

// Drawable pixels per window unit, measured on the width and used for both axes. It is 1 without a
// window or when the width is zero.
float Window::pixelRatio() const {
    if (!impl_->window) return 1;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    return ww > 0 ? float(drawableWidth()) / float(ww) : 1.0f;
}

bool Window::gles() const { return impl_->gles; }

std::string Window::videoDriver() const {
    // The video system outlives the window, so its driver is reported only while a window is open.
    const char* d = impl_->window ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

std::string Window::glDescription() const {
    if (!impl_->context) return "";
    auto str = [](GLenum e) {
        // glGetString needs a current context and returns null on an error, which is shown as a
        // question mark.
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + " on " + str(GL_RENDERER);
}

// Time is counted from the first call, which sets the start and so returns about zero; only
// differences between calls matter.
double Window::Seconds() {
#ifdef __EMSCRIPTEN__
    // steady_clock does not advance in the pinned emscripten's runtime; the page's clock does.
    static const double start = emscripten_get_now();
    return (emscripten_get_now() - start) / 1000.0;
#else
    using clock = std::chrono::steady_clock;
    static const clock::time_point start = clock::now();
    return std::chrono::duration<double>(clock::now() - start).count();
#endif
}

void Window::Sleep(double seconds) {
    // A wait of zero or less returns at once, so a caller can pass the time left in a frame even
    // when it has run over.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace engine
