#pragma once

namespace engine {

// One logical gamepad (every connected pad feeds it), laid out like SDL's game controller mapping.
// Axis values are as the device reports them: sticks -1..1 with y positive when pushed *down*,
// triggers 0..1.
enum class GamepadAxis { None = -1, LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// A is the bottom face button, B the right, X the left, Y the top.
enum class GamepadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight, Count
};

constexpr int kGamepadAxisCount = int(GamepadAxis::Count);
constexpr int kGamepadButtonCount = int(GamepadButton::Count);

}  // namespace engine
