#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct GradientColorKey {
    Color color{1, 1, 1, 1};  // alpha ignored: alpha comes from the alpha keys
    float time = 0;           // 0..1 along the gradient
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;  // 0..1
};

enum class GradientMode { Blend, Fixed };

// A colour ramp over 0..1: colour and alpha keys interpolate separately. With no keys it is
// opaque white; one key holds its value everywhere. Keys need not be sorted in content.
struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;  // Fixed: a key's value holds from the key before it up to its time

    Color Evaluate(float t) const;
    // A two-key ramp from a to b (alpha included).
    static Gradient Between(const Color& a, const Color& b);
};

}  // namespace engine
