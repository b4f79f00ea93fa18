/*
 * Translates key codes to and from names and USB HID usage ids, and mouse button numbers to key
 * codes. The name table, the usage table and its inverse are each built on first use and only read
 * afterwards. The inverse is derived from the usage table, so the two directions agree. Input that
 * matches nothing gives KeyCode::None, the name "None" or usage 0, not an error.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

// The loops add an offset to the first code of a run, so letters, digits, function keys and keypad
// digits must each stay consecutive in KeyCode. A code that is not set here would keep an empty
// name.
std::array<std::string, kKeyCodeCount> MakeNames() {
    std::array<std::string, kKeyCodeCount> n;
    n[0] = "None";
    for (int i = 0; i < 26; ++i) n[size_t(int(KeyCode::A) + i)] = std::string(1, char('A' + i));
    // assign returns the string itself, so the digit is appended in the same statement: i = 7
    // gives "Alpha7".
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
    for (int i = 0; i < 10; ++i) n[size_t(int(KeyCode::Keypad0) + i)].assign("Keypad").push_back(char('0' + i));
    const std::pair<KeyCode, const char*> later[] = {
        {KeyCode::KeypadEnter, "KeypadEnter"}, {KeyCode::RightControl, "RightControl"}, {KeyCode::RightAlt, "RightAlt"},
        {KeyCode::Delete, "Delete"},           {KeyCode::Insert, "Insert"},             {KeyCode::Home, "Home"},
        {KeyCode::End, "End"},                 {KeyCode::PageUp, "PageUp"},             {KeyCode::PageDown, "PageDown"},
        {KeyCode::Pause, "Pause"},             {KeyCode::Comma, "Comma"},               {KeyCode::Period, "Period"},
        {KeyCode::Minus, "Minus"},             {KeyCode::Equals, "Equals"},             {KeyCode::Slash, "Slash"},
        {KeyCode::Backslash, "Backslash"},     {KeyCode::Semicolon, "Semicolon"},       {KeyCode::Quote, "Quote"},
        {KeyCode::BackQuote, "BackQuote"},     {KeyCode::LeftBracket, "LeftBracket"},   {KeyCode::RightBracket, "RightBracket"},
    };
    for (auto& [k, name] : later) set(k, name);
    return n;
}

// A function-local static is initialised once, even with several threads, and does not depend on
// the initialisation order of other source files.
const std::array<std::string, kKeyCodeCount>& Names() {
    static const auto names = MakeNames();
    return names;
}

// USB HID keyboard usage ids (HID Usage Tables, page 0x07) of every keyboard KeyCode.
struct ScancodeKey {
    int usage;
    KeyCode key;
};
// Holds only the keys outside the regular runs, which MakeByScancode fills from the constants
// below.
constexpr ScancodeKey kScancodes[] = {
    {40, KeyCode::Return},       {41, KeyCode::Escape},      {42, KeyCode::Backspace},    {43, KeyCode::Tab},
    {44, KeyCode::Space},        {45, KeyCode::Minus},       {46, KeyCode::Equals},       {47, KeyCode::LeftBracket},
    {48, KeyCode::RightBracket}, {49, KeyCode::Backslash},   {51, KeyCode::Semicolon},    {52, KeyCode::Quote},
    {53, KeyCode::BackQuote},    {54, KeyCode::Comma},       {55, KeyCode::Period},       {56, KeyCode::Slash},
    {72, KeyCode::Pause},        {73, KeyCode::Insert},      {74, KeyCode::Home},         {75, KeyCode::PageUp},
    {76, KeyCode::Delete},       {77, KeyCode::End},         {78, KeyCode::PageDown},     {79, KeyCode::RightArrow},
    {80, KeyCode::LeftArrow},    {81, KeyCode::DownArrow},   {82, KeyCode::UpArrow},      {88, KeyCode::KeypadEnter},
    {98, KeyCode::Keypad0},      {224, KeyCode::LeftControl}, {225, KeyCode::LeftShift},  {226, KeyCode::LeftAlt},
    {228, KeyCode::RightControl}, {229, KeyCode::RightShift}, {230, KeyCode::RightAlt},
};
// HID puts digit 0 after 9, while KeyCode puts it before 1, so the zeros are handled apart from
// the runs: Alpha9 is 30 + 8 = 38 and Alpha0 is 39; Keypad9 is 89 + 8 = 97 and Keypad0, listed
// above, is 98.
constexpr int kUsageA = 4, kUsageAlpha1 = 30, kUsageAlpha0 = 39, kUsageF1 = 58, kUsageKeypad1 = 89;
constexpr int kMaxUsage = 256;

std::array<KeyCode, kMaxUsage> MakeByScancode() {
    // Value-initialised, so a usage that is not filled in stays at code 0, KeyCode::None.
    std::array<KeyCode, kMaxUsage> t{};
    for (int i = 0; i < 26; ++i) t[size_t(kUsageA + i)] = KeyCode(int(KeyCode::A) + i);
    for (int i = 0; i < 9; ++i) t[size_t(kUsageAlpha1 + i)] = KeyCode(int(KeyCode::Alpha1) + i);
    t[kUsageAlpha0] = KeyCode::Alpha0;
    for (int i = 0; i < 12; ++i) t[size_t(kUsageF1 + i)] = KeyCode(int(KeyCode::F1) + i);
    for (int i = 0; i < 9; ++i) t[size_t(kUsageKeypad1 + i)] = KeyCode(int(KeyCode::Keypad1) + i);
    for (const ScancodeKey& s : kScancodes) t[size_t(s.usage)] = s.key;
    return t;
}

const std::array<KeyCode, kMaxUsage>& ByScancode() {
    static const auto table = MakeByScancode();
    return table;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the casts.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

// Ignores case, so "mouse0" finds Mouse0. The search starts at 1, so "None" gives the same result
// as an unknown name and a caller cannot tell them apart.
KeyCode KeyCodeFromName(std::string_view name) {
    const auto& names = Names();
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (EqualNoCase(names[size_t(i)], name)) return KeyCode(i);
    return KeyCode::None;
}

// The reference points into the static table and stays valid after the call; a code out of range
// reads as "None".
const std::string& KeyCodeName(KeyCode key) {
    int i = int(key);
    if (i < 0 || i >= kKeyCodeCount) i = 0;
    return Names()[size_t(i)];
}

KeyCode KeyCodeFromScancode(int usage) {
    if (usage <= 0 || usage >= kMaxUsage) return KeyCode::None;
    return ByScancode()[size_t(usage)];
}

int ScancodeOf(KeyCode key) {
    if (key == KeyCode::None) return 0;
    // Turns the table around once: usage 4 holds A, so the entry for A becomes 4. Keys without a
    // usage, such as the mouse buttons, keep 0.
    static const auto inverse = [] {
        std::array<int, kKeyCodeCount> inv{};
        const auto& t = ByScancode();
        // Usages are visited in rising order, so if two held the same key the higher one would be
        // returned.
        for (int u = 1; u < kMaxUsage; ++u)
            if (t[size_t(u)] != KeyCode::None) inv[size_t(t[size_t(u)])] = u;
        return inv;
    }();
    const int i = int(key);
    return i > 0 && i < kKeyCodeCount ? inverse[size_t(i)] : 0;
}

// Relies on Mouse0, Mouse1 and Mouse2 being consecutive; button 2 gives Mouse2 and button 3 gives
// None.
KeyCode MouseButtonKey(int button) {
    if (button < 0 || button > 2) return KeyCode::None;
    return KeyCode(int(KeyCode::Mouse0) + button);
}

}  // namespace engine
