/*
 * Converts the progress of a camera blend into the weight of the incoming camera. Evaluate handles
 * cuts first, clamps the progress and then picks a cubic curve, a straight line or the user's
 * keys.
 */
#include "engine/camera/CameraBlend.h"

#include <algorithm>

#include "engine/camera/CameraModule.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {
namespace {
// Cubic Hermite from 0 to 1 with start slope m0 and end slope m1.
float Hermite(float t, float m0, float m1) {
    // With both slopes 0, t = 0.25 gives -0.03125 + 0.1875 = 0.15625. Slopes 0 and 2 cancel the
    // cubic terms and leave t^2; slopes 2 and 0 leave 2t - t^2, which is 0.4375 at the same t.
    const float t2 = t * t, t3 = t2 * t;
    return (-2 * t3 + 3 * t2) + m0 * (t3 - 2 * t2 + t) + m1 * (t3 - t2);
}

float Custom(const std::vector<Vec2>& keys, float t) {
    if (keys.empty()) return t;
    if (t <= keys.front().x) return keys.front().y;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Vec2& a = keys[i - 1];
        const Vec2& b = keys[i];
        // Interpolates only over a segment of positive width, so the division never sees zero.
        if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
    }
    return keys.back().y;
}
}  // namespace

float CameraBlendDefinition::Evaluate(float t) const {
    if (IsCut()) return 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    switch (style) {
        case CameraBlendStyle::Cut: return 1.0f;
        case CameraBlendStyle::EaseInOut: return Hermite(t, 0, 0);
        case CameraBlendStyle::EaseIn: return Hermite(t, 0, 1);   // slow start, linear arrival
        case CameraBlendStyle::EaseOut: return Hermite(t, 1, 0);  // linear start, slow arrival
        case CameraBlendStyle::HardIn: return Hermite(t, 0, 2);   // t^2: slow start, fast arrival
        case CameraBlendStyle::HardOut: return Hermite(t, 2, 0);  // fast start, slow arrival
        case CameraBlendStyle::Linear: return t;
        // Keys may hold weights outside 0..1, so the result is clamped to keep the promised range.
        case CameraBlendStyle::Custom: return std::clamp(Custom(customCurve, t), 0.0f, 1.0f);
    }
    return t;
}

namespace {
const TypeRegistrar registrar(kCameraTypes, "CameraBlendDefinition", [](TypeRegistry& r) {
    // These numbers must match the order of the enumerators, which have no explicit values.
    r.Enum<CameraBlendStyle>("CameraBlendStyle", {{"Cut", 0}, {"EaseInOut", 1}, {"EaseIn", 2}, {"EaseOut", 3},
                                                  {"HardIn", 4}, {"HardOut", 5}, {"Linear", 6}, {"Custom", 7}});
    r.Record<CameraBlendDefinition>("CameraBlendDefinition")
        .Field("style", &CameraBlendDefinition::style)
        .Field("time", &CameraBlendDefinition::time)
        .Field("customCurve", &CameraBlendDefinition::customCurve);
});
}  // namespace

}  // namespace engine
