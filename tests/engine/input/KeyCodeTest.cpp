/*
 * Checks that KeyCode values and their names convert both ways, that lookup ignores letter case,
 * and that unknown input ends up as None.
 */
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

namespace engine {

TEST(KeyCode, EveryKeyCodeRoundTripsThroughItsName) {
    // Casting the integers below kKeyCodeCount covers a newly added key without a change here, as
    // long as the count grows with it.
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
                 {"Mouse2", KeyCode::Mouse2}, {"UpArrow", KeyCode::UpArrow}, {"RETURN", KeyCode::Return}};
    for (auto& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
    EXPECT_EQ(KeyCodeName(KeyCode::Backspace), "Backspace");
    EXPECT_EQ(KeyCodeName(KeyCode::F1), "F1");
}

TEST(KeyCode, UnknownNamesAndValuesMapToNone) {
    // Near misses matter most: F13 and Alpha10 lie just past a range, and Shift is only part of
    // LeftShift.
    for (const char* bad : {"", "None", "Mouse3", "F13", "Alpha10", "Shift", "AA"}) EXPECT_EQ(KeyCodeFromName(bad), KeyCode::None) << bad;
    EXPECT_EQ(KeyCodeName(KeyCode(9999)), "None");
    EXPECT_EQ(MouseButtonKey(1), KeyCode::Mouse1);
    EXPECT_EQ(MouseButtonKey(3), KeyCode::None);
}

}  // namespace engine
