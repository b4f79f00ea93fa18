#pragma once
#include <string>
#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class MouseAxis { None, X, Y };

// One named axis and every device source that drives it. Sources are merged by taking the value
// of largest magnitude (keys first on ties).
struct AxisBinding {
    std::string name;
    std::vector<KeyCode> positiveKeys;  // held: +1
    std::vector<KeyCode> negativeKeys;  // held: -1 (both directions held: 0)
    GamepadAxis gamepadAxis = GamepadAxis::None;
    bool invertGamepad = false;  // sticks report y down as positive: invert for "up is +"
    float deadZone = 0.19f;      // stick magnitudes below this read 0; the rest is rescaled to 0..1
    float gamepadScale = 1.0f;   // axis units at full deflection
    MouseAxis mouseAxis = MouseAxis::None;
    float mouseScale = 0.1f;     // axis units per pixel of mouse motion in one frame
    float sensitivity = 3.0f;    // units/s the smoothed value moves toward a larger raw value; 0 = not smoothed
    float gravity = 3.0f;        // units/s the smoothed value falls toward a smaller (or zero) raw value
    bool snap = true;            // on reversal the smoothed value jumps to 0 before moving on
    bool clampToUnit = true;     // raw value limited to -1..1 (off for per-frame mouse deltas)
};

// One named button: held while any source is held.
struct ButtonBinding {
    std::string name;
    std::vector<KeyCode> keys;
    std::vector<GamepadButton> gamepadButtons;
    GamepadAxis triggerAxis = GamepadAxis::None;  // an analog trigger that also presses it
    float triggerThreshold = 0.5f;                // trigger value (0..1) above which it counts as held
};

// The binding table. Defaults:
//   "Horizontal"  A/D, Left/Right arrows, left stick x          smoothed at 3/s, snap
//   "Vertical"    W/S, Up/Down arrows, left stick y             smoothed at 3/s, snap
//   "Mouse X"     mouse motion x (0.1 per pixel), right stick x  not smoothed
//   "Mouse Y"     mouse motion y (0.1 per pixel), right stick y  not smoothed
//   "Jump"        Space, gamepad A
//   "Run"         Left Shift, gamepad B, left trigger
//   "ComboAttack" Mouse0 (left button), gamepad X
//   "Pee"         P, Mouse1 (right button), gamepad right stick click
//   "Fly"         F, gamepad Y                                  flight on / off
//   "Rise"        E, gamepad right shoulder, right trigger      climb while flying
//   "Sink"        Q, gamepad left shoulder                      descend while flying
//   "Submit"      Return, gamepad A                             press the selected UI button
//   "Cancel"      Escape, gamepad B                             close an open dropdown list; back, for the game
//   "UIUp"        Up arrow, gamepad d-pad up                    move the UI selection (also: d-pad down,
//   "UIDown"      Down arrow, gamepad d-pad down                left and right); the arrows also drive
//   "UILeft"      Left arrow, gamepad d-pad left                "Horizontal" / "Vertical"
//   "UIRight"     Right arrow, gamepad d-pad right
// Pad A and B press both their gameplay button and "Submit" / "Cancel"; the UI acts on "Submit"
// only while a button is selected, and a selection exists only after a "UI..." direction press.
struct InputBindings {
    std::vector<AxisBinding> axes = DefaultAxes();
    std::vector<ButtonBinding> buttons = DefaultButtons();

    static std::vector<AxisBinding> DefaultAxes();
    static std::vector<ButtonBinding> DefaultButtons();
    const AxisBinding* FindAxis(const std::string& name) const;
    const ButtonBinding* FindButton(const std::string& name) const;
    std::string AxisNames() const;    // "Horizontal, Vertical, ..." for messages
    std::string ButtonNames() const;
};

}  // namespace engine
