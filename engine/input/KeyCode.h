#pragma once
#include <string>
#include <string_view>

namespace engine {

// Keyboard keys and mouse buttons. Names (KeyCodeName) are the enumerator names.
enum class KeyCode {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, LeftAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2,  // left, right, middle mouse button
    // Added later, after the mouse buttons so the values above keep their numbers.
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9, KeypadEnter,
    RightControl, RightAlt, Delete, Insert, Home, End, PageUp, PageDown, Pause,
    Comma, Period, Minus, Equals, Slash, Backslash, Semicolon, Quote, BackQuote, LeftBracket, RightBracket,
    Count
};

constexpr int kKeyCodeCount = int(KeyCode::Count);

// "F" -> KeyCode::F, "space" -> KeyCode::Space (case-insensitive); KeyCode::None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
// KeyCode::LeftShift -> "LeftShift"; "None" for None or an out-of-range value.
const std::string& KeyCodeName(KeyCode key);
// Mouse button 0..2 as a key code; KeyCode::None for other buttons.
KeyCode MouseButtonKey(int button);

// The one keyboard table: a physical key by its USB HID usage id (keyboard page; SDL's scancodes
// are these ids) -> KeyCode, so keys sit where they are on any layout (W is the key above S on
// AZERTY too). KeyCode::None for keys the game does not know.
KeyCode KeyCodeFromScancode(int usage);
// The scancode of a keyboard key; 0 for None, the mouse buttons and out-of-range values.
int ScancodeOf(KeyCode key);

}  // namespace engine
