/*
 * Evaluates scalar curves of keys with separate slopes on each side, and builds constant and
 * straight ones. Evaluate expects ascending key times and does not sort or check them.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>

#include "engine/animation/AnimationModule.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *it;
    const CurveKey& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // t runs from 0 to 1 within the segment while tangents are per unit of time, hence the factor
    // dt on both. Linear(0, 0, 2, 10) at 0.5 has slope 5, dt 2 and t 0.25: 1.40625 + 1.5625 -
    // 0.46875 = 2.5, on the straight line.
    float t = (time - a.time) / dt;
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve{{CurveKey{0, value, 0, 0}}}; }

AnimationCurve AnimationCurve::Linear(float time0, float value0, float time1, float value1) {
    // Equal times would divide by zero; with slope 0 the curve becomes a step, value0 up to that
    // time and value1 after it.
    float slope = time1 != time0 ? (value1 - value0) / (time1 - time0) : 0;
    return AnimationCurve{{CurveKey{time0, value0, slope, slope}, CurveKey{time1, value1, slope, slope}}};
}

namespace {
const TypeRegistrar registrar(kAnimationTypes, "AnimationCurve", [](TypeRegistry& r) {
    r.Record<CurveKey>("CurveKey")
        .Field("time", &CurveKey::time)
        .Field("value", &CurveKey::value)
        .Field("inTangent", &CurveKey::inTangent)
        .Field("outTangent", &CurveKey::outTangent);
    r.Record<AnimationCurve>("AnimationCurve").Field("keys", &AnimationCurve::keys);
});
}  // namespace

}  // namespace engine
