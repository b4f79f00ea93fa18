#pragma once

namespace engine {

// The kind of device a player last used: on-screen controls show for touch and hide otherwise.
enum class InputDevice { None, KeyboardMouse, Gamepad, Touch };

}  // namespace engine
