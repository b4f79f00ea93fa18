#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace game {

// A UTF-8 string cut into its characters (code points), each kept as its own bytes, so typing
// shows whole characters only. An invalid byte (a stray continuation, a truncated or overlong
// sequence, a surrogate, a value past U+10FFFF) becomes one U+FFFD replacement character.
struct Utf8Glyphs {
    std::vector<std::string> glyphs;
    size_t invalidBytes = 0;  // bytes replaced

    static Utf8Glyphs Split(const std::string& utf8);
    // The glyphs joined again: valid UTF-8 whatever the input was.
    std::string Joined(size_t count = std::string::npos) const;
};

inline constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace game
