#pragma once
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/EdgeTrack.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputDevice.h"
#include "engine/input/Touch.h"

namespace engine {

// One touch report from a device or a script, in feed order.
struct TouchFeed {
    int fingerId = 0;
    Vec2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

// What one sample took in, for the recorder: the key changes and touch reports in feed order,
// and the value every named axis and button got from sources other than keys.
struct InputFrame {
    std::vector<std::pair<KeyCode, bool>> keys;
    std::vector<TouchFeed> touches;
    Vec2 mousePosition{0, 0};
    Vec2 scroll{0, 0};
    std::vector<float> axisOther;   // per binding, in table order
    std::vector<char> buttonOther;  // per binding, in table order
};

// Per-engine input state: what devices, on-screen controls and scripts fed since the last frame,
// turned into this frame's state by Sample (the FramePhase::Input hook). Main thread only.
class InputService : public EngineService {
public:
    explicit InputService(InputBindings bindings = {});
    InputService(const InputService&) = delete;  // axes and buttons point into bindings_
    InputService& operator=(const InputService&) = delete;

    const InputBindings& bindings() const { return bindings_; }

    // ---- feeds (take effect at the next sample) ----
    void FeedKey(KeyCode key, bool down);
    void FeedMouseMove(Vec2 position, Vec2 delta);
    void FeedMouseButton(int button, bool down);
    void FeedScroll(Vec2 delta);
    void FeedTouch(int fingerId, Vec2 position, TouchPhase phase);
    void FeedGamepadAxis(GamepadAxis axis, float value);
    void FeedGamepadButton(GamepadButton button, bool down);
    void FeedReleaseAll();
    // On-screen controls; unknown names log one warning each and are ignored.
    void SetVirtualAxis(const std::string& name, float value);
    void SetVirtualButton(const std::string& name, bool down);
    // Scripted input (the script player); the names were checked when the script was parsed.
    void SetScriptAxis(const std::string& name, float value);
    void SetScriptButton(const std::string& name, bool down);

    // Turns what was fed into this frame's state; dt in seconds of unscaled time.
    void Sample(float dt);

    // ---- this frame's state ----
    float GetAxis(const std::string& name);
    float GetAxisRaw(const std::string& name);
    bool GetButton(const std::string& name);
    bool GetButtonDown(const std::string& name);
    bool GetButtonUp(const std::string& name);
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseScrollDelta() const { return scroll_; }
    int touchCount() const { return int(touches_.size()); }
    Touch GetTouch(int index) const;
    // The pad as fed (before dead zone and inversion); not replayed, so game code reads named inputs.
    bool GetGamepadButton(GamepadButton b) const;
    float GetGamepadAxis(GamepadAxis a) const;

    const InputFrame& lastFrame() const { return frame_; }

    // The device of the last press, touch, pad deflection or mouse motion sampled (None before any).
    InputDevice lastDevice() const { return lastDevice_; }
    // Whether the machine has a touch screen (the window layer says so).
    bool touchScreen() const { return touchScreen_; }
    void SetTouchScreen(bool on) { touchScreen_ = on; }

private:
    struct Axis {
        const AxisBinding* binding;
        float virtualFed = 0, virtualValue = 0;
        float scriptFed = 0, scriptValue = 0;
        float raw = 0, smooth = 0;
    };
    struct Button {
        const ButtonBinding* binding;
        EdgeTrack virtualTrack, scriptTrack;
        bool held = false, down = false, up = false;
    };
    struct TouchSlot {
        Touch touch;
        Vec2 previous{0, 0};
        bool beganNow = false;
        bool endsNow = false;       // its Ended/Canceled frame is this one
        bool endCarried = false;    // ended in the frame it began: Ended next frame
        TouchPhase endPhase = TouchPhase::Ended;
    };

    Axis* FindAxis(const std::string& name, const char* what);
    Button* FindButton(const std::string& name, const char* what);
    TouchSlot* FindTouch(int fingerId);
    float OtherAxisValue(const Axis& a) const;
    void SampleTouches();

    InputBindings bindings_;
    std::vector<Axis> axes_;
    std::vector<Button> buttons_;
    std::array<EdgeTrack, kKeyCodeCount> keys_;
    std::array<EdgeTrack, kGamepadButtonCount> padButtons_;
    std::array<float, kGamepadAxisCount> padAxisFed_{}, padAxis_{};
    Vec2 mouseFed_{0, 0}, mouse_{0, 0};
    Vec2 mouseDeltaFed_{0, 0}, mouseDelta_{0, 0};
    Vec2 scrollFed_{0, 0}, scroll_{0, 0};
    std::vector<TouchFeed> touchPending_;
    std::set<int> touchesFed_;  // fingers down as of the last feed
    std::vector<TouchSlot> touches_;
    std::vector<std::pair<KeyCode, bool>> keyLog_;
    InputFrame frame_;
    std::set<std::string> warned_;
    InputDevice deviceFed_ = InputDevice::None, lastDevice_ = InputDevice::None;
    bool touchScreen_ = false;
};

}  // namespace engine
