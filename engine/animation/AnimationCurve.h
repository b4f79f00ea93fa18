#pragma once
#include <vector>

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key, value per unit of time
    float outTangent = 0;  // slope leaving the key
};

// A scalar curve over time (cubic Hermite between keys, the end values held outside them).
// Designers shape rates and weights with it, e.g. over a state's normalised time. Empty = 0.
struct AnimationCurve {
    std::vector<CurveKey> keys;  // ascending time

    float Evaluate(float time) const;
    static AnimationCurve Constant(float value);
    static AnimationCurve Linear(float time0, float value0, float time1, float value1);
};

}  // namespace engine
