/*
 * Tests text layout by looking at the quads a Font produces, without drawing them. Layout appends
 * one quad per visible glyph to a list, and Bounds reduces that list to one rectangle that can be
 * compared with the anchor, wrap width or box size. Screen y grows upward here, so the top edge of
 * a rect is y plus height.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

using namespace engine;

namespace {
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Returns x, y, width and height around all quads. The starting corners are far outside any screen
// so the first quad replaces them; an empty list gives a meaningless rectangle of negative size.
Vec4 Bounds(const std::vector<ScreenQuad>& qs) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const ScreenQuad& q : qs) {
        lo = glm::min(lo, Vec2(q.rect.x, q.rect.y));
        hi = glm::max(hi, Vec2(q.rect.x + q.rect.z, q.rect.y + q.rect.w));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

TEST(Font, LaysOutOneQuadPerVisibleGlyphInsideTheRect) {
    Font font(kDejaVu);
    ASSERT_TRUE(font.loaded());
    std::vector<ScreenQuad> qs;
    font.Layout("Hi there", {100, 100, 300, 50}, 20, {1, 1, 1, 1}, TextAnchor::UpperLeft, false, qs);
    EXPECT_EQ(qs.size(), 7u);  // the space has no quad
    Vec4 b = Bounds(qs);
    EXPECT_GE(b.x, 100.0f);
    // The rect's top edge is 100 + 50 = 150, with one pixel of slack.
    EXPECT_LE(b.y + b.w, 150.0f + 1);
    EXPECT_GT(b.y + b.w, 150.0f - 20);  // hangs from the top edge
    for (const ScreenQuad& q : qs) EXPECT_TRUE(q.glyphs);
}

TEST(Font, AnchorsPlaceTheBlock) {
    Font font(kDejaVu);
    const Vec4 rect{0, 0, 400, 200};
    auto boundsFor = [&](TextAnchor a) {
        std::vector<ScreenQuad> qs;
        font.Layout("Mission", rect, 24, {1, 1, 1, 1}, a, false, qs);
        return Bounds(qs);
    };
    Vec4 centre = boundsFor(TextAnchor::MiddleCenter);
    EXPECT_NEAR(centre.x + centre.z * 0.5f, 200.0f, 4.0f);
    EXPECT_NEAR(centre.y + centre.w * 0.5f, 100.0f, 8.0f);
    Vec4 right = boundsFor(TextAnchor::LowerRight);
    EXPECT_NEAR(right.x + right.z, 400.0f, 4.0f);
    // A low y means near the bottom edge, as y grows upward.
    EXPECT_LT(right.y, 20.0f);
}

TEST(Font, WrapsAtSpacesAndBreaksAtNewlines) {
    Font font(kDejaVu);
    std::vector<ScreenQuad> one, wrapped, broken;
    font.Layout("reach the roof", {0, 0, 1000, 300}, 20, {}, TextAnchor::UpperLeft, true, one);
    // The limit below is taken from the measured line, so 60 percent of it forces a break whatever
    // the glyph widths are.
    float width = Bounds(one).z;
    font.Layout("reach the roof", {0, 0, width * 0.6f, 300}, 20, {}, TextAnchor::UpperLeft, true, wrapped);
    font.Layout("reach\nthe roof", {0, 0, 1000, 300}, 20, {}, TextAnchor::UpperLeft, false, broken);
    // Spaces have no quads, so moving words to another line must leave the count unchanged.
    EXPECT_EQ(wrapped.size(), one.size());
    EXPECT_LE(Bounds(wrapped).z, width * 0.6f + 1);
    EXPECT_GT(Bounds(wrapped).w, Bounds(one).w * 1.5f);
    // Wrapping is off for this text, so the second line comes from the newline alone.
    EXPECT_GT(Bounds(broken).w, Bounds(one).w * 1.5f);
}

TEST(Font, AMissingFileWarnsOnceAndStillLaysOutBoxes) {
    LogCapture log;
    Font font("/no/such/font.ttf");
    EXPECT_FALSE(font.loaded());
    // Counted before any layout: the warning comes from the constructor, and laying out text must
    // not add another.
    ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Warning)[0], "font /no/such/font.ttf cannot be read; text is drawn as boxes");
    std::vector<ScreenQuad> qs;
    font.Layout("abc", {0, 0, 100, 30}, 16, {}, TextAnchor::UpperLeft, false, qs);
    EXPECT_EQ(qs.size(), 3u);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

TEST(Font, DecodesUtf8AndReplacesBrokenBytes) {
    // One, two and three byte sequences: C3 A9 gives 3 * 64 + 0x29 = 0xE9.
    EXPECT_EQ(Font::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::vector<int>{'a', 0xE9, 0x20AC}));
    EXPECT_EQ(Font::DecodeUtf8("\xC3"), (std::vector<int>{0xFFFD}));
    // Only the bad byte is replaced; decoding goes on with the x after it.
    EXPECT_EQ(Font::DecodeUtf8("\xFFx"), (std::vector<int>{0xFFFD, 'x'}));
}

// A character the atlas lacks (CJK, an emoji, the replacement character) is a hollow box of four
// strokes drawn with the atlas' solid block, as wide as its advance, on the line with the rest.
TEST(Font, DrawsAHollowBoxForEachCharacterItLacks) {
    Font font(kDejaVu);
    const Font::Atlas& atlas = font.AtlasFor(20);
    for (const char* missing : {"\xE6\x97\xA5", "\xF0\x9F\x99\x82", "\xEF\xBF\xBD"}) {
        std::vector<ScreenQuad> qs;
        font.Layout(std::string("a") + missing + "b", {0, 0, 400, 40}, 20, {1, 1, 1, 1}, TextAnchor::UpperLeft, false, qs);
        ASSERT_EQ(qs.size(), 6u) << "a, four strokes, b";
        // Quad 0 is the a and quad 5 the b, which leaves 1 to 4 for the strokes.
        const std::vector<ScreenQuad> box(qs.begin() + 1, qs.begin() + 5);
        const Vec4 b = Bounds(box);
        EXPECT_NEAR(b.z, atlas.boxWidth, 0.01f);
        EXPECT_NEAR(b.w, atlas.boxHeight, 0.01f);
        EXPECT_GE(b.x, qs[0].rect.x + qs[0].rect.z - 1) << "after the a";
        EXPECT_LE(b.x + b.z, qs[5].rect.x + 1) << "before the b";
        for (const ScreenQuad& q : box) EXPECT_EQ(q.uv, atlas.solidUv);
        EXPECT_NEAR(font.Advance(missing, 20), Font::PlaceholderAdvance(atlas), 1e-4f);
    }
    // The solid block really is covered in the atlas.
    const int side = atlas.alpha.width;
    // Turns the uv into a row and column, then into the alpha byte of a four-byte pixel; the width
    // serves for both, so the atlas must be square. With side 256 and uv (0.5, 0.25) that is (64 *
    // 256 + 128) * 4 + 3 = 66051.
    const size_t at = (size_t(side * atlas.solidUv.y) * size_t(side) + size_t(side * atlas.solidUv.x)) * 4 + 3;
    EXPECT_EQ(atlas.alpha.rgba[at], 255);
}
