// Cutting UTF-8 into whole characters, with every invalid byte shown as one replacement character.
#include "game/story/Utf8Glyphs.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Splits text into glyphs and joins them back. Each byte outside a valid sequence becomes a glyph
// of its own and counts as invalid, so an "a" followed by two bytes of a cut-off three-byte
// character gives 3 glyphs and 2 invalid bytes. Joining always has to yield valid UTF-8, and valid
// input has to survive unchanged.
TEST(Utf8Glyphs, CountsCodePointsAndReplacesEachInvalidByte) {
    struct Case {
        const char* what;
        std::string text;
        size_t glyphs, invalid;
    } cases[] = {
        {"ASCII", "abc", 3, 0},
        {"accented letters", "caf\xC3\xA9 na\xC3\xAFve", 10, 0},
        {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC", 2, 0},
        {"an emoji (four bytes)", "ok \xF0\x9F\x99\x82", 4, 0},
        {"a Latin-1 byte on its own", "caf\xE9!", 5, 1},
        {"a stray continuation byte", "\x80" "a", 2, 1},
        {"a truncated sequence at the end", "a\xE6\x97", 3, 2},
        {"an overlong slash", "\xC0\xAF", 2, 2},
        {"a surrogate", "\xED\xA0\x80", 3, 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 4, 4},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        const Utf8Glyphs g = Utf8Glyphs::Split(c.text);
        EXPECT_EQ(g.glyphs.size(), c.glyphs) << c.what;
        EXPECT_EQ(g.invalidBytes, c.invalid) << c.what;
        EXPECT_EQ(Utf8Glyphs::Split(g.Joined()).invalidBytes, 0u) << c.what << ": joined again it is valid";
        // Only valid text can come back byte for byte; invalid bytes have been replaced by then.
        if (c.invalid == 0) EXPECT_EQ(g.Joined(), c.text) << c.what;
    }
}

TEST(Utf8Glyphs, JoinsAPrefixOfWholeCharacters) {
    const Utf8Glyphs g = Utf8Glyphs::Split("A\xC3\xB1\xE6\x97\xA5!");
    EXPECT_EQ(g.Joined(0), "");
    // The argument counts glyphs, not bytes: 2 glyphs are 3 bytes here and 3 glyphs are 6. A count
    // past the end gives the whole text.
    EXPECT_EQ(g.Joined(2), "A\xC3\xB1");
    EXPECT_EQ(g.Joined(3), "A\xC3\xB1\xE6\x97\xA5");
    EXPECT_EQ(g.Joined(99), "A\xC3\xB1\xE6\x97\xA5!");
}

}  // namespace
}  // namespace game
