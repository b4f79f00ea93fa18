#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

namespace engine {

// A TrueType font baked into alpha atlases, one per pixel size, Latin-1 glyphs. A character the
// atlas lacks (CJK, emoji, U+FFFD) is drawn as a hollow box of four quads, so it shows where it is.
// A missing or unreadable font file gives one warning and a built-in box glyph set, never a crash.
class Font {
public:
    explicit Font(std::string path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool loaded() const { return !ttf_.empty(); }
    const std::string& path() const { return path_; }

    struct Atlas {
        int pixelSize = 0;
        Image alpha;  // glyph coverage in every channel's alpha; rgb white
        struct Glyph { float x0, y0, x1, y1; float u0, v0, u1, v1; float advance; };
        std::map<int, Glyph> glyphs;  // by code point
        float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent negative
        Vec4 solidUv{0.0f};  // a fully covered texel block (u0, v0, u1, v1), what the placeholder box is drawn with
        float boxWidth = 0, boxHeight = 0, boxStroke = 1;  // the placeholder box, pixels
        uint32_t version = 1;
    };
    // The atlas for a size (clamped to 6..128 pixels), baked on first use.
    const Atlas& AtlasFor(int pixelSize);
    float Advance(const std::string& utf8, int pixelSize);

    // Lays out text in a pixel rectangle (x, y, w, h; origin bottom-left), one quad per glyph.
    // Lines break at '\n' and, with wrap, at spaces before the width runs out.
    void Layout(const std::string& utf8, const Vec4& rect, int pixelSize, const Color& color, TextAnchor anchor,
                bool wrap, std::vector<ScreenQuad>& out);

    static std::vector<int> DecodeUtf8(const std::string& s);  // invalid bytes become U+FFFD
    // Advance of the placeholder box drawn for a character the atlas lacks.
    static float PlaceholderAdvance(const Atlas& a) { return a.boxWidth + 2 * kPlaceholderMargin; }
    static constexpr float kPlaceholderMargin = 1.0f;  // pixels either side of the box

private:
    void Bake(Atlas& a);
    std::string path_;
    std::vector<unsigned char> ttf_;
    std::map<int, std::unique_ptr<Atlas>> atlases_;
};

}  // namespace engine
