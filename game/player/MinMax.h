#pragma once
#include <algorithm>

#include "engine/core/Random.h"

namespace game {

// A designer range of two floats; min is expected not above max (Clamp tolerates either order).
struct MinMax {
    float min = 0;
    float max = 0;

    float Min() const { return min; }
    float Max() const { return max; }
    // Uniform between min and max, both included.
    float RandomValue() const { return engine::Random::Range(min, max); }
    float Clamp(float value) const { return std::clamp(value, std::min(min, max), std::max(min, max)); }
};

}  // namespace game
