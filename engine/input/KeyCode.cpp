/*
 * Maps key codes to names and back through one table indexed by enumerator value. The table is
 * built on first use and then shared by both lookups. Mouse buttons are ordinary key codes here,
 * reached by offset from Mouse0.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// An enumerator added to KeyCode needs an entry here, or its name stays empty.
std::array<std::string, kKeyCodeCount> MakeNames() {
    std::array<std::string, kKeyCodeCount> n;
    n[0] = "None";
    // Relies on A to Z being consecutive in the enum: i = 2 fills the slot of KeyCode::C with "C".
    // The digit and function key loops need the same.
    for (int i = 0; i < 26; ++i) n[size_t(int(KeyCode::A) + i)] = std::string(1, char('A' + i));
    for (int i = 0; i < 10; ++i) n[size_t(int(KeyCode::Alpha0) + i)].assign("Alpha").push_back(char('0' + i));
    static const char* const kFunctionKeys[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i) n[size_t(int(KeyCode::F1) + i)] = kFunctionKeys[i];
    auto set = [&](KeyCode k, const char* s) { n[size_t(k)] = s; };
    set(KeyCode::Space, "Space");
    set(KeyCode::Return, "Return");
    set(KeyCode::Escape, "Escape");
    set(KeyCode::Tab, "Tab");
    set(KeyCode::Backspace, "Backspace");
    set(KeyCode::UpArrow, "UpArrow");
    set(KeyCode::DownArrow, "DownArrow");
    set(KeyCode::LeftArrow, "LeftArrow");
    set(KeyCode::RightArrow, "RightArrow");
    set(KeyCode::LeftShift, "LeftShift");
    set(KeyCode::RightShift, "RightShift");
    set(KeyCode::LeftControl, "LeftControl");
    set(KeyCode::LeftAlt, "LeftAlt");
    set(KeyCode::Mouse0, "Mouse0");
    set(KeyCode::Mouse1, "Mouse1");
    set(KeyCode::Mouse2, "Mouse2");
    return n;
}

const std::array<std::string, kKeyCodeCount>& Names() {
    // Built once and never changed, so the references KeyCodeName returns stay valid.
    static const auto names = MakeNames();
    return names;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The unsigned char casts matter because std::tower is undefined for negative values other
    // than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    const auto& names = Names();
    // Starts after None, which is also the result when no name matches.
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (EqualNoCase(names[size_t(i)], name)) return KeyCode(i);
    return KeyCode::None;
}

const std::string& KeyCodeName(KeyCode key) {
    int i = int(key);
    // Out-of-range values fall back to slot 0, "None".
    if (i < 0 || i >= kKeyCodeCount) i = 0;
    return Names()[size_t(i)];
}

KeyCode MouseButtonKey(int button) {
    if (button < 0 || button > 2) return KeyCode::None;
    // Needs Mouse0 to Mouse2 to stay consecutive.
    return KeyCode(int(KeyCode::Mouse0) + button);
}

}  // namespace engine
