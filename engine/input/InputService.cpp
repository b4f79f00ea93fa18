/*
 * Turns input that arrives between frames into one state per frame. The feed calls store pending
 * values, Sample moves them into the fields the queries read, and frame_ gets a copy of what a
 * recorder needs. Order matters inside Sample: keys, pad and mouse are taken first, because the
 * named axes and buttons are then computed from them. Named values combine several sources, and
 * smoothing and button edges build on the previous frame's result.
 */
#include "engine/input/InputService.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kPadDeviceThreshold = 0.5f;  // stick or trigger travel (0..1) that counts as using the pad

// The smoothed value one step of dt seconds closer to target (see AxisBinding).
float SmoothStep(float cur, float target, const AxisBinding& b, float dt) {
    // Without sensitivity there is no smoothing and the value follows the target at once.
    if (b.sensitivity <= 0) return target;
    // The product is negative only for opposite signs, so a released axis (target 0) does not snap
    // but falls back by gravity.
    if (b.snap && cur * target < 0) cur = 0;
    if (cur * target < 0) {  // reversing without snap: fall back to zero first
        if (b.gravity <= 0) {
            cur = 0;
        } else {
            // Only the time left after reaching zero goes to the new direction. With cur 0.3,
            // target -1, gravity and sensitivity 3 and dt 0.2, zero is reached after 0.1 s and the
            // other 0.1 s leads to -0.3.
            float toZero = std::abs(cur) / b.gravity;
            if (toZero >= dt) return math::MoveTowards(cur, 0, b.gravity * dt);
            cur = 0;
            dt -= toZero;
        }
    }
    // From here cur and target never have opposite signs, so comparing magnitudes tells moving
    // away from zero (sensitivity) from falling back (gravity).
    bool growing = std::abs(target) > std::abs(cur);
    float rate = growing ? b.sensitivity : b.gravity;
    // Sensitivity is positive here, so this catches a gravity of zero or less: a falling value
    // jumps to the target instead of sticking.
    if (rate <= 0) return target;
    return math::MoveTowards(cur, target, rate * dt);
}

// Rescales the travel outside the dead zone to start at 0, so there is no jump at its edge. With
// deadZone 0.2, an input of 0.6 gives 0.4 / 0.8 = 0.5 and -1 stays -1.
float ApplyDeadZone(float v, float deadZone) {
    float m = std::abs(v);
    if (m <= deadZone) return 0;
    // Keeps the divisor below above zero.
    if (deadZone >= 1) return 0;
    float scaled = std::min(1.0f, (m - deadZone) / (1 - deadZone));
    return v < 0 ? -scaled : scaled;
}

// Larger magnitude wins; the earlier value on ties.
float Stronger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

// Feeds drop a report with a non-finite part as a whole; a single NaN added to mouseDeltaFed_
// would spoil the sum for the frame.
bool Finite(float v) { return std::isfinite(v); }

}  // namespace

// axes_ and buttons_ point into bindings_, so its tables must not grow or shrink after this. They
// keep table order, so index i means the same binding in axisOther and buttonOther too.
InputService::InputService(InputBindings bindings) : bindings_(std::move(bindings)) {
    for (auto& a : bindings_.axes) axes_.push_back(Axis{&a});
    for (auto& b : bindings_.buttons) buttons_.push_back(Button{&b});
    frame_.axisOther.assign(axes_.size(), 0.0f);
    frame_.buttonOther.assign(buttons_.size(), 0);
}

// ---- feeds -------------------------------------------------------------------------------------

void InputService::FeedKey(KeyCode key, bool down) {
    // Code 0 is KeyCode::None and is refused along with codes outside the table.
    int i = int(key);
    if (i <= 0 || i >= kKeyCodeCount) return;
    // Only changes for which Feed returns true are logged; the next Sample publishes the log as
    // frame_.keys.
    if (keys_[size_t(i)].Feed(down)) keyLog_.emplace_back(key, down);
    if (down) deviceFed_ = InputDevice::KeyboardMouse;  // mouse buttons come here too
}

void InputService::FeedMouseMove(Vec2 position, Vec2 delta) {
    if (!Finite(position.x) || !Finite(position.y) || !Finite(delta.x) || !Finite(delta.y)) return;
    mouseFed_ = position;
    // With several moves in one frame the last position wins, but the deltas add up.
    mouseDeltaFed_ += delta;
    if (delta.x != 0 || delta.y != 0) deviceFed_ = InputDevice::KeyboardMouse;
}

// Mouse buttons are fed as keys, so they share the edge tracking, the key log and the device
// switch.
void InputService::FeedMouseButton(int button, bool down) {
    KeyCode k = MouseButtonKey(button);
    if (k != KeyCode::None) FeedKey(k, down);
}

void InputService::FeedScroll(Vec2 delta) {
    if (!Finite(delta.x) || !Finite(delta.y)) return;
    scrollFed_ += delta;
    if (delta.x != 0 || delta.y != 0) deviceFed_ = InputDevice::KeyboardMouse;
}

void InputService::FeedTouch(int fingerId, Vec2 position, TouchPhase phase) {
    if (!Finite(position.x) || !Finite(position.y)) return;
    if (phase == TouchPhase::Began) {
        // Kept at feed time, ahead of touches_, so that FeedReleaseAll also finds a finger that
        // began after the last sample.
        touchesFed_.insert(fingerId);
        deviceFed_ = InputDevice::Touch;
    }
    else if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
        touchesFed_.erase(fingerId);
    touchPending_.push_back({fingerId, position, phase});
}

void InputService::FeedGamepadAxis(GamepadAxis axis, float value) {
    int i = int(axis);
    if (i < 0 || i >= kGamepadAxisCount || !Finite(value)) return;
    padAxisFed_[size_t(i)] = std::clamp(value, -1.0f, 1.0f);
    if (std::abs(value) > kPadDeviceThreshold) deviceFed_ = InputDevice::Gamepad;  // not a resting stick's drift
}

void InputService::FeedGamepadButton(GamepadButton button, bool down) {
    int i = int(button);
    if (i < 0 || i >= kGamepadButtonCount) return;
    padButtons_[size_t(i)].Feed(down);
    if (down) deviceFed_ = InputDevice::Gamepad;
}

// Releases through the ordinary feeds, so key releases are logged and fingers end as Canceled at
// the next Sample. Values set by SetScriptAxis and SetScriptButton are left as they are.
void InputService::FeedReleaseAll() {
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (keys_[size_t(i)].fed()) FeedKey(KeyCode(i), false);
    for (auto& b : padButtons_) b.Feed(false);
    padAxisFed_.fill(0);
    for (auto& a : axes_) a.virtualFed = 0;
    for (auto& b : buttons_) b.virtualTrack.Feed(false);
    // A copy is needed because FeedTouch erases from touchesFed_ during the loop.
    std::set<int> fingers = touchesFed_;
    for (int id : fingers) {
        // The cancel goes out at the finger's newest position: a pending report overrides the
        // sampled slot, and the last pending one wins.
        Vec2 at{0, 0};
        for (auto& t : touches_)
            if (t.touch.fingerId == id) at = t.touch.position;
        for (auto& p : touchPending_)
            if (p.fingerId == id) at = p.position;
        FeedTouch(id, at, TouchPhase::Canceled);
    }
}

void InputService::SetVirtualAxis(const std::string& name, float value) {
    if (Axis* a = FindAxis(name, "virtual axis"))
        if (Finite(value)) a->virtualFed = a->binding->clampToUnit ? std::clamp(value, -1.0f, 1.0f) : value;
}

void InputService::SetVirtualButton(const std::string& name, bool down) {
    if (Button* b = FindButton(name, "virtual button")) b->virtualTrack.Feed(down);
}

// Stored unclamped, unlike a virtual axis; OtherAxisValue clamps if the binding asks for it. The
// value holds until it is set again.
void InputService::SetScriptAxis(const std::string& name, float value) {
    if (Axis* a = FindAxis(name, "scripted axis"))
        if (Finite(value)) a->scriptFed = value;
}

void InputService::SetScriptButton(const std::string& name, bool down) {
    if (Button* b = FindButton(name, "scripted button")) b->scriptTrack.Feed(down);
}

// ---- sampling ----------------------------------------------------------------------------------

void InputService::Sample(float dt) {
    // A frame without a press, touch or motion keeps the earlier device.
    if (deviceFed_ != InputDevice::None) lastDevice_ = deviceFed_;
    deviceFed_ = InputDevice::None;
    // Swapping hands over the log and gets last frame's vector back, whose storage is reused once
    // cleared.
    frame_.keys.swap(keyLog_);
    keyLog_.clear();
    for (auto& k : keys_) k.Sample();
    for (auto& b : padButtons_) b.Sample();
    // Pad travel is a level that persists until fed again, while mouse motion and scroll are
    // amounts for one frame and are reset once taken.
    padAxis_ = padAxisFed_;
    mouse_ = mouseFed_;
    mouseDelta_ = mouseDeltaFed_;
    mouseDeltaFed_ = {0, 0};
    scroll_ = scrollFed_;
    scrollFed_ = {0, 0};
    frame_.mousePosition = mouse_;
    frame_.scroll = scroll_;
    // Must be copied before SampleTouches, which empties touchPending_.
    frame_.touches = touchPending_;
    SampleTouches();

    for (size_t i = 0; i < axes_.size(); ++i) {
        Axis& a = axes_[i];
        const AxisBinding& b = *a.binding;
        a.virtualValue = a.virtualFed;
        a.scriptValue = a.scriptFed;
        bool pos = false, neg = false;
        for (KeyCode k : b.positiveKeys) pos = pos || GetKey(k);
        for (KeyCode k : b.negativeKeys) neg = neg || GetKey(k);
        float keyValue = float(int(pos) - int(neg));
        float other = OtherAxisValue(a);
        // Recorded without the key part, which frame_.keys already carries.
        frame_.axisOther[i] = other;
        // Keys win a tie: key -1 against stick +1 gives -1.
        float raw = Stronger(keyValue, other);
        if (b.clampToUnit) raw = std::clamp(raw, -1.0f, 1.0f);
        a.raw = raw;
        a.smooth = SmoothStep(a.smooth, raw, b, dt);
    }

    for (size_t i = 0; i < buttons_.size(); ++i) {
        Button& btn = buttons_[i];
        const ButtonBinding& b = *btn.binding;
        btn.virtualTrack.Sample();
        btn.scriptTrack.Sample();
        bool keyHeld = false;
        for (KeyCode k : b.keys) keyHeld = keyHeld || GetKey(k);
        bool other = btn.virtualTrack.held() || btn.scriptTrack.held();
        for (GamepadButton g : b.gamepadButtons) other = other || GetGamepadButton(g);
        if (b.triggerAxis != GamepadAxis::None) other = other || GetGamepadAxis(b.triggerAxis) > b.triggerThreshold;
        frame_.buttonOther[i] = other;
        // Edges come from the combined state: a second source pressed while the first is held
        // gives no new down, and letting go of one gives no up. Both edges must be set before
        // btn.held is overwritten.
        bool held = keyHeld || other;
        btn.down = held && !btn.held;
        btn.up = !held && btn.held;
        btn.held = held;
    }
}

// Takes the strongest source instead of a sum, so a stick and an on-screen control pushed together
// do not double the value. On equal magnitude the source tested first stays.
float InputService::OtherAxisValue(const Axis& a) const {
    const AxisBinding& b = *a.binding;
    float v = 0;
    if (b.gamepadAxis != GamepadAxis::None) {
        float g = GetGamepadAxis(b.gamepadAxis);
        if (b.invertGamepad) g = -g;
        // The dead zone applies before gamepadScale, so it is measured in stick travel.
        v = Stronger(v, ApplyDeadZone(g, b.deadZone) * b.gamepadScale);
    }
    if (b.mouseAxis == MouseAxis::X) v = Stronger(v, mouseDelta_.x * b.mouseScale);
    if (b.mouseAxis == MouseAxis::Y) v = Stronger(v, mouseDelta_.y * b.mouseScale);
    v = Stronger(v, a.virtualValue);
    v = Stronger(v, a.scriptValue);
    return b.clampToUnit ? std::clamp(v, -1.0f, 1.0f) : v;
}

// Shows each finger one phase per frame. Slots that showed their end last frame go first, then
// carried ends come due, then pending reports apply in feed order, and last the phases and deltas
// are settled.
void InputService::SampleTouches() {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const TouchSlot& s) { return s.endsNow; }),
                   touches_.end());
    for (auto& s : touches_) {
        // Saved before the reports are applied, since the delta is measured from here.
        s.previous = s.touch.position;
        s.beganNow = false;
        if (s.endCarried) {
            s.endCarried = false;
            s.endsNow = true;
            s.touch.phase = s.endPhase;
        }
    }
    for (const TouchFeed& f : touchPending_) {
        // Looked up again for each report, because push_back may move the slots.
        TouchSlot* s = FindTouch(f.fingerId);
        if (f.phase == TouchPhase::Began) {
            if (!s) {
                TouchSlot n;
                n.touch.fingerId = f.fingerId;
                n.touch.position = n.previous = f.position;
                n.touch.phase = TouchPhase::Began;
                n.beganNow = true;
                touches_.push_back(n);
            } else if (!s->endsNow && !s->endCarried) {
                s->touch.position = f.position;  // a begin without an end: the same finger moved
            }
            continue;
        }
        if (!s || s->endsNow || s->endCarried) continue;  // reports after a finger's end are dropped
        s->touch.position = f.position;
        if (f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled) {
            // A touch shorter than a frame must still show its Began. If finger 3 begins and ends
            // before one Sample, this frame shows Began, the next Ended, and the one after has no
            // slot.
            if (s->beganNow) {
                s->endCarried = true;
                s->endPhase = f.phase;
            } else {
                s->endsNow = true;
                s->touch.phase = f.phase;
            }
        }
    }
    touchPending_.clear();
    for (auto& s : touches_) {
        // Judged by net movement over the frame: a finger that moves away and comes back is
        // Stationary.
        if (!s.beganNow && !s.endsNow) s.touch.phase = s.touch.position != s.previous ? TouchPhase::Moved : TouchPhase::Stationary;
        s.touch.deltaPosition = s.beganNow ? Vec2{0, 0} : s.touch.position - s.previous;
    }
}

InputService::TouchSlot* InputService::FindTouch(int fingerId) {
    for (auto& s : touches_)
        if (s.touch.fingerId == fingerId) return &s;
    return nullptr;
}

// ---- queries -----------------------------------------------------------------------------------

InputService::Axis* InputService::FindAxis(const std::string& name, const char* what) {
    for (auto& a : axes_)
        if (a.binding->name == name) return &a;
    // The kind of lookup is part of the key, so an unknown name warns once as "axis" and once more
    // as "virtual axis", not every frame.
    if (warned_.insert(std::string(what) + ":" + name).second)
        Log::Warning("Input: unknown " + std::string(what) + " '" + name + "' (known axes: " + bindings_.AxisNames() + ")");
    return nullptr;
}

InputService::Button* InputService::FindButton(const std::string& name, const char* what) {
    for (auto& b : buttons_)
        if (b.binding->name == name) return &b;
    if (warned_.insert(std::string(what) + ":" + name).second)
        Log::Warning("Input: unknown " + std::string(what) + " '" + name + "' (known buttons: " + bindings_.ButtonNames() +
                     ")");
    return nullptr;
}

float InputService::GetAxis(const std::string& name) {
    Axis* a = FindAxis(name, "axis");
    return a ? a->smooth : 0.0f;
}

float InputService::GetAxisRaw(const std::string& name) {
    Axis* a = FindAxis(name, "axis");
    return a ? a->raw : 0.0f;
}

bool InputService::GetButton(const std::string& name) {
    Button* b = FindButton(name, "button");
    return b && b->held;
}

bool InputService::GetButtonDown(const std::string& name) {
    Button* b = FindButton(name, "button");
    return b && b->down;
}

bool InputService::GetButtonUp(const std::string& name) {
    Button* b = FindButton(name, "button");
    return b && b->up;
}

bool InputService::GetKey(KeyCode key) const {
    int i = int(key);
    return i > 0 && i < kKeyCodeCount && keys_[size_t(i)].held();
}

bool InputService::GetKeyDown(KeyCode key) const {
    int i = int(key);
    return i > 0 && i < kKeyCodeCount && keys_[size_t(i)].down();
}

bool InputService::GetKeyUp(KeyCode key) const {
    int i = int(key);
    return i > 0 && i < kKeyCodeCount && keys_[size_t(i)].up();
}

// Pads count through the named buttons they press, so a replay (which has no pad) reads the same.
bool InputService::anyKey() const {
    for (auto& k : keys_)
        if (k.held()) return true;
    for (auto& b : buttons_)
        if (b.held) return true;
    return false;
}

// A pad press counts only if its named button gets a down edge, so pressing it while a key already
// holds that button is no new press.
bool InputService::anyKeyDown() const {
    for (auto& k : keys_)
        if (k.down()) return true;
    for (auto& b : buttons_)
        if (b.down) return true;
    return false;
}

Touch InputService::GetTouch(int index) const {
    assert(index >= 0 && index < touchCount() && "touch index out of range");
    // Still needed where NDEBUG removes the assert: a bad index then yields a default Touch.
    if (index < 0 || index >= touchCount()) return Touch{};
    return touches_[size_t(index)].touch;
}

bool InputService::GetGamepadButton(GamepadButton b) const {
    int i = int(b);
    return i >= 0 && i < kGamepadButtonCount && padButtons_[size_t(i)].held();
}

float InputService::GetGamepadAxis(GamepadAxis a) const {
    int i = int(a);
    return i >= 0 && i < kGamepadAxisCount ? padAxis_[size_t(i)] : 0.0f;
}

}  // namespace engine
