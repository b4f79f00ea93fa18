#pragma once
#include <string>
#include <string_view>

namespace engine {

// What a layer plays: the current state (the source while a transition runs) or the next one.
struct AnimatorStateInfo {
    bool valid = false;        // false when there is no such state (no controller, no transition)
    std::string name;
    std::string tag;
    int layer = 0;
    float normalizedTime = 0;  // state time / length; keeps counting past 1 (the integer part is the loop count)
    float length = 0;          // seconds of one cycle at speed 1
    float speed = 1;           // the state's own speed, times its speed parameter
    bool loop = false;

    bool IsName(std::string_view n) const { return valid && name == n; }
    bool IsTag(std::string_view t) const { return valid && tag == t; }
};

}  // namespace engine
