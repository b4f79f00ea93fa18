/*
 * Walks a string once, letting ValidSequence judge the bytes at each position, and stores either
 * that whole sequence or a replacement character. Joined can then cut at any glyph count without
 * splitting a character.
 */
#include "game/story/Utf8Glyphs.h"

namespace game {

namespace {
// Length of the sequence at s[i] when it is a valid, shortest-form encoding; 0 otherwise.
size_t ValidSequence(const std::string& s, size_t i) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative and pass for
    // ASCII.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    size_t len = 0;
    unsigned cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07u;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    static constexpr unsigned kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The minimum is looked up by length: the bytes C0 AF decode to 0x2F, below the 0x80 that two
    // bytes require, so they are refused as overlong.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}
}  // namespace

Utf8Glyphs Utf8Glyphs::Split(const std::string& utf8) {
    Utf8Glyphs out;
    out.glyphs.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t len = ValidSequence(utf8, i);
        if (len == 0) {
            out.glyphs.emplace_back(kReplacementCharacter);
            ++out.invalidBytes;
            // Only one byte is skipped, so good text right after a bad one is kept: E2 82 41 gives
            // two replacements and then "A".
            ++i;
            continue;
        }
        out.glyphs.emplace_back(utf8, i, len);
        i += len;
    }
    return out;
}

std::string Utf8Glyphs::Joined(size_t count) const {
    std::string s;
    for (size_t i = 0; i < glyphs.size() && i < count; ++i) s += glyphs[i];
    return s;
}

}  // namespace game
