/*
 * Pins down the lookups between key values, names, mouse buttons and keyboard scancodes. Round
 * trips run over the values from 1 to kKeyCodeCount - 1, while hand-written tables fix particular
 * spellings and positions that a round trip cannot judge. Bad input ends in None, or in the name
 * "None" for an unknown value. The tests share no state, so their order does not matter.
 */
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

namespace engine {

TEST(KeyCode, EveryKeyCodeRoundTripsThroughItsName) {
    // Value 0 is left out. Two keys that shared a name would fail here, since a name can lead back
    // to only one of them.
    for (int i = 1; i < kKeyCodeCount; ++i) {
        KeyCode k = KeyCode(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
    }
}

TEST(KeyCode, NamesAreTheEnumeratorNamesAndMatchWithoutCase) {
    struct Case {
        const char* name;
        KeyCode key;
    } cases[] = {{"F", KeyCode::F},           {"q", KeyCode::Q},           {"space", KeyCode::Space},
                 {"Alpha7", KeyCode::Alpha7}, {"F12", KeyCode::F12},       {"LeftShift", KeyCode::LeftShift},
                 {"Mouse2", KeyCode::Mouse2}, {"UpArrow", KeyCode::UpArrow}, {"RETURN", KeyCode::Return},
                 {"Keypad0", KeyCode::Keypad0}, {"KeypadEnter", KeyCode::KeypadEnter}, {"Delete", KeyCode::Delete},
                 {"backquote", KeyCode::BackQuote}, {"RightBracket", KeyCode::RightBracket}, {"PageDown", KeyCode::PageDown}};
    // Fixed spellings are needed besides the round trip: a misspelt name would still lead back to
    // its own key there.
    for (auto& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
    EXPECT_EQ(KeyCodeName(KeyCode::Backspace), "Backspace");
    EXPECT_EQ(KeyCodeName(KeyCode::F1), "F1");
}

TEST(KeyCode, UnknownNamesAndValuesMapToNone) {
    // Near misses: "F13" and "Mouse3" lie one past the last of their kind, and "AA" and "Alpha10"
    // begin with a valid name, so a prefix match would fail.
    for (const char* bad : {"", "None", "Mouse3", "F13", "Alpha10", "Shift", "AA"}) EXPECT_EQ(KeyCodeFromName(bad), KeyCode::None) << bad;
    EXPECT_EQ(KeyCodeName(KeyCode(9999)), "None");
    EXPECT_EQ(MouseButtonKey(1), KeyCode::Mouse1);
    EXPECT_EQ(MouseButtonKey(3), KeyCode::None);
}

// Physical keys by USB HID usage id (SDL's scancodes): the same key whatever the layout.
TEST(KeyCode, ScancodesMapToKeyCodesByPosition) {
    struct Case {
        int usage;
        KeyCode key;
    } cases[] = {
        {4, KeyCode::A},          {26, KeyCode::W},             {29, KeyCode::Z},          {30, KeyCode::Alpha1},
        {39, KeyCode::Alpha0},    {40, KeyCode::Return},        {44, KeyCode::Space},      {53, KeyCode::BackQuote},
        {58, KeyCode::F1},        {69, KeyCode::F12},           {76, KeyCode::Delete},     {82, KeyCode::UpArrow},
        {88, KeyCode::KeypadEnter}, {89, KeyCode::Keypad1},     {97, KeyCode::Keypad9},    {98, KeyCode::Keypad0},
        {224, KeyCode::LeftControl}, {228, KeyCode::RightControl}, {230, KeyCode::RightAlt},
        // Keys the game does not know, and values outside the table.
        {0, KeyCode::None},       {57, KeyCode::None} /* caps lock */, {227, KeyCode::None} /* left GUI */,
        {-1, KeyCode::None},      {256, KeyCode::None},         {100000, KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromScancode(c.usage), c.key) << c.usage;
}

TEST(KeyCode, EveryKeyboardKeyCodeHasExactlyOneScancode) {
    for (int i = 1; i < kKeyCodeCount; ++i) {
        const KeyCode k = KeyCode(i);
        const int usage = ScancodeOf(k);
        // Mouse buttons have no place on a keyboard, and 0 is how ScancodeOf says so.
        if (k == KeyCode::Mouse0 || k == KeyCode::Mouse1 || k == KeyCode::Mouse2) {
            EXPECT_EQ(usage, 0) << KeyCodeName(k);
            continue;
        }
        ASSERT_NE(usage, 0) << KeyCodeName(k) << " cannot be pressed on a keyboard";
        EXPECT_EQ(KeyCodeFromScancode(usage), k) << KeyCodeName(k);
    }
    // The loop above shows that each keyboard key has a scancode; this count shows that none has a
    // second, because an extra usage would push the sum past the number of keys.
    int mapped = 0;
    for (int u = 0; u < 256; ++u) mapped += KeyCodeFromScancode(u) != KeyCode::None;
    EXPECT_EQ(mapped, kKeyCodeCount - 4) << "one scancode per key: all but None and the three mouse buttons";
}

}  // namespace engine
