#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// How the brain moves from one live virtual camera to the next.
enum class CameraBlendStyle { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear, Custom };

// A blend style and its length. Custom blends follow customCurve: (t, weight) keys, t in 0..1,
// sorted by t, linearly interpolated; an empty curve blends linearly.
struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2.0f;  // seconds; 0 or less cuts
    std::vector<Vec2> customCurve;

    // Weight of the incoming camera (0..1) at blend progress t (0..1, clamped).
    float Evaluate(float t) const;
    bool IsCut() const { return style == CameraBlendStyle::Cut || !(time > 0.0f); }
};

}  // namespace engine
