/*
 * Turns UTF-8 text into screen quads that sample an alpha atlas baked per pixel size. Layout and
 * Advance both fetch the atlas through AtlasFor, which has Bake fill it on the first request from
 * the font bytes kept since construction, or with plain boxes when those bytes are unusable. Both
 * then decode the text to code points and look each one up in the atlas's glyph table, using the
 * placeholder's width for a miss.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr int kFirstGlyph = 32, kLastGlyph = 255;
constexpr int kSolidRows = 2;  // bottom rows of each atlas kept out of the packer: the solid block
}  // namespace

// Bytes that stb_truetype rejects are cleared, so an empty ttf_ is the single sign of failure that
// loaded() and Bake test.
Font::Font(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_, std::ios::binary);
    if (in) ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!ttf_.empty() && !stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0))) ttf_.clear();
    if (ttf_.empty()) Log::Warning("font " + path_ + " cannot be read; text is drawn as boxes");
}

Font::~Font() = default;

const Font::Atlas& Font::AtlasFor(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 6, 128);
    // The key is the clamped size, so requests for 128 and 200 share one atlas. The map owns each
    // atlas by pointer and drops none, so returned references last as long as the Font.
    auto& slot = atlases_[pixelSize];
    if (!slot) {
        slot = std::make_unique<Atlas>();
        slot->pixelSize = pixelSize;
        Bake(*slot);
    }
    return *slot;
}

void Font::Bake(Atlas& a) {
    int side = a.pixelSize <= 24 ? 256 : a.pixelSize <= 56 ? 512 : 1024;
    std::vector<unsigned char> coverage(size_t(side) * size_t(side), 0);
    bool baked = false;
    if (!ttf_.empty()) {
        std::vector<stbtt_packedchar> chars(kLastGlyph - kFirstGlyph + 1);
        stbtt_pack_context pc;
        // The packer is told the image is kSolidRows shorter than it is, while the stride stays
        // side; that keeps glyphs out of the bottom rows. PackFontRange returns 0 if any glyph
        // does not fit, and then the whole atlas falls back to boxes.
        if (stbtt_PackBegin(&pc, coverage.data(), side, side - kSolidRows, side, 1, nullptr)) {
            baked = stbtt_PackFontRange(&pc, ttf_.data(), 0, float(a.pixelSize), kFirstGlyph, int(chars.size()),
                                        chars.data()) != 0;
            stbtt_PackEnd(&pc);
        }
        if (baked) {
            stbtt_GetScaledFontVMetrics(ttf_.data(), 0, float(a.pixelSize), &a.ascent, &a.descent, &a.lineGap);
            for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
                // Negating y swaps top and bottom, so yoff2 gives the lower edge. The v values are
                // mirrored to match the row flip below: in a 256 atlas, packed rows 10 to 20
                // become v 0.922 to 0.961.
                const stbtt_packedchar& p = chars[size_t(c - kFirstGlyph)];
                // y grows downward in the packer; quads use y up from the baseline.
                a.glyphs[c] = {p.xoff, -p.yoff2, p.xoff2, -p.yoff, float(p.x0) / float(side), 1.0f - float(p.y1) / float(side),
                               float(p.x1) / float(side), 1.0f - float(p.y0) / float(side), p.xadvance};
            }
        }
    }
    if (!baked) {
        // Fallback: every glyph is a hollow box, so text still shows where it is.
        std::fill(coverage.begin(), coverage.end(), 0);
        // At size 16 the box is 8 by 11 pixels with an advance of 10.
        int w = std::max(2, a.pixelSize / 2), h = std::max(2, int(float(a.pixelSize) * 0.7f));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) coverage[size_t(y) * size_t(side) + size_t(x)] = 255;
        // Ascent minus descent comes to exactly the pixel size, so at 16 the lines are 16 pixels
        // apart.
        a.ascent = float(a.pixelSize) * 0.8f;
        a.descent = -float(a.pixelSize) * 0.2f;
        a.lineGap = 0;
        for (int c = kFirstGlyph; c <= kLastGlyph; ++c)
            a.glyphs[c] = c == ' ' ? Atlas::Glyph{0, 0, 0, 0, 0, 0, 0, 0, float(w + 2)}
                                   : Atlas::Glyph{0, 0, float(w), float(h), 0, 1.0f - float(h) / float(side),
                                                  float(w) / float(side), 1.0f, float(w + 2)};
    }
    // The placeholder for what the atlas lacks: a hollow box drawn with the solid block, which sits
    // at the bottom-left corner (rows the packer never reaches).
    for (int y = side - kSolidRows; y < side; ++y)
        for (int x = 0; x < kSolidRows; ++x) coverage[size_t(y) * size_t(side) + size_t(x)] = 255;
    const float texel = 1.0f / float(side);
    // The uv runs between the centres of the block's two texels, so even bilinear filtering reads
    // only fully covered ones.
    a.solidUv = {0.5f * texel, 0.5f * texel, 1.5f * texel, 1.5f * texel};
    a.boxWidth = std::max(3.0f, std::round(float(a.pixelSize) * 0.55f));
    a.boxHeight = std::max(4.0f, std::round(float(a.pixelSize) * 0.7f));
    a.boxStroke = std::max(1.0f, std::round(float(a.pixelSize) / 14.0f));
    // Flip rows so the image is bottom-up like GL textures and uv v = 0 is the bottom.
    a.alpha.width = side;
    a.alpha.height = side;
    a.alpha.rgba.assign(size_t(side) * size_t(side) * 4, 255);
    // The solid block, in the last two rows here, lands in rows 1 and 0, where solidUv points.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            a.alpha.rgba[(size_t(side - 1 - y) * size_t(side) + size_t(x)) * 4 + 3] = coverage[size_t(y) * size_t(side) + size_t(x)];
}

std::vector<int> Font::DecodeUtf8(const std::string& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an impossible lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: for C3 A9, C3 & 1F is 3, and 3 << 6 | 29 gives
        // E9.
        int cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so a valid character right after a broken sequence is
        // still decoded.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

float Font::Advance(const std::string& utf8, int pixelSize) {
    const Atlas& a = AtlasFor(pixelSize);
    float x = 0;
    for (int cp : DecodeUtf8(utf8)) {
        auto it = a.glyphs.find(cp);
        x += it != a.glyphs.end() ? it->second.advance : PlaceholderAdvance(a);
    }
    return x;
}

void Font::Layout(const std::string& utf8, const Vec4& rect, int pixelSize, const Color& color, TextAnchor anchor,
                  bool wrap, std::vector<ScreenQuad>& out) {
    const Atlas& a = AtlasFor(pixelSize);
    auto glyph = [&](int cp) -> const Atlas::Glyph* {
        auto it = a.glyphs.find(cp);
        return it == a.glyphs.end() ? nullptr : &it->second;
    };
    auto advanceOf = [&](int cp) {
        const Atlas::Glyph* g = glyph(cp);
        return g ? g->advance : PlaceholderAdvance(a);
    };
    // Break into lines of code points.
    std::vector<std::vector<int>> lines(1);
    std::vector<float> widths(1, 0.0f);
    size_t lastSpace = std::string::npos;
    float widthAtSpace = 0;
    for (int cp : DecodeUtf8(utf8)) {
        if (cp == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            lastSpace = std::string::npos;
            continue;
        }
        if (cp == '\r') continue;
        float adv = advanceOf(cp);
        auto& line = lines.back();
        // The break happens at the last space before the overflowing character. A space never
        // triggers it, and a word with no space before it on its line runs past the edge.
        if (wrap && rect.z > 0 && widths.back() + adv > rect.z && cp != ' ' && lastSpace != std::string::npos) {
            // The tail is copied before the resize cuts it off, and the space itself is dropped.
            // With a width of 45, 20 of it before a space of 5, the tail keeps 20.
            std::vector<int> rest(line.begin() + long(lastSpace) + 1, line.end());
            float restWidth = widths.back() - widthAtSpace - advanceOf(' ');
            line.resize(lastSpace);
            widths.back() = widthAtSpace;
            lines.push_back(std::move(rest));
            widths.push_back(restWidth);
            lastSpace = std::string::npos;
        }
        // The line is fetched again through back(), since the push_back above may have moved the
        // vector's storage and left the earlier reference dangling.
        if (cp == ' ') {
            lastSpace = lines.back().size();
            widthAtSpace = widths.back();
        }
        lines.back().push_back(cp);
        widths.back() += adv;
    }
    float lineHeight = a.ascent - a.descent + a.lineGap;
    float blockHeight = lineHeight * float(lines.size());
    // The anchor counts row by row, three columns each: 5 is row 1, column 2, so middle right.
    int col = int(anchor) % 3, row = int(anchor) / 3;  // row 0 = upper
    // Y points up, so top is the block's upper edge: a 40 pixel block centred in a rect 100 high
    // at y 0 starts at 70.
    float top = row == 0 ? rect.y + rect.w : row == 1 ? rect.y + (rect.w + blockHeight) * 0.5f : rect.y + blockHeight;
    for (size_t li = 0; li < lines.size(); ++li) {
        float baseline = std::round(top - a.ascent - lineHeight * float(li));
        float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.z - widths[li]) * 0.5f : rect.x + rect.z - widths[li];
        // Only the line's start is rounded; fractional advances then add up along it.
        x = std::round(x);
        for (int cp : lines[li]) {
            const Atlas::Glyph* g = glyph(cp);
            if (!g) {  // the placeholder: four strokes of a box standing on the baseline
                const float x0 = x + kPlaceholderMargin, w = a.boxWidth, h = a.boxHeight, t = a.boxStroke;
                // The side strokes start above the bottom one and end below the top one, so no
                // pixel is covered twice and a translucent color stays even.
                for (const Vec4& r : {Vec4{x0, baseline, w, t}, Vec4{x0, baseline + h - t, w, t}, Vec4{x0, baseline + t, t, h - 2 * t},
                                      Vec4{x0 + w - t, baseline + t, t, h - 2 * t}}) {
                    ScreenQuad q;
                    q.rect = r;
                    q.uv = a.solidUv;
                    q.color = color;
                    q.glyphs = true;
                    q.fontPixels = a.pixelSize;
                    out.push_back(q);
                }
                x += PlaceholderAdvance(a);
                continue;
            }
            // Glyphs without area, such as the space, give no quad but still move the pen.
            if (g->x1 > g->x0 && g->y1 > g->y0) {
                ScreenQuad q;
                q.rect = {x + g->x0, baseline + g->y0, g->x1 - g->x0, g->y1 - g->y0};
                q.uv = {g->u0, g->v0, g->u1, g->v1};
                q.color = color;
                q.glyphs = true;
                q.fontPixels = a.pixelSize;
                out.push_back(q);
            }
            x += g->advance;
        }
    }
}

}  // namespace engine
