#pragma once

namespace engine {

// The designer range of a number or a min/max pair field, given at its registration
// (TypeBuilder::Range): the editor shows it as a range slider, and the loader reports a value
// outside [Min, Max] with its file and line.
struct MinMaxSliderAttribute {
    float Min = 0;
    float Max = 0;
    constexpr MinMaxSliderAttribute(float min, float max) : Min(min), Max(max) {}
};

}  // namespace engine
