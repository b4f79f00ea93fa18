#pragma once
#include <string_view>

namespace game {

// The player's settings as stored integers: each key's range and default. A stored value outside
// its range (a damaged or hand-edited store) reads as the default, which is stored back, with one
// warning naming the key.
class Settings {
public:
    struct Entry {
        std::string_view key;
        int defaultValue;
        int min, max;  // inclusive
    };
    static const Entry* Find(std::string_view key);  // null for a key that is not a setting
    static int Get(std::string_view key);            // asserts on a key that is not a setting
    static void Set(std::string_view key, int value);  // clamped into the range
};

}  // namespace game
