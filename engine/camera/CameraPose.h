#pragma once
#include "engine/core/Math.h"

namespace engine {

// What a virtual camera asks of the real one: where it is, where it looks, how wide.
struct CameraPose {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;  // vertical, degrees

    // w = 0 gives a, w = 1 gives b.
    static CameraPose Lerp(const CameraPose& a, const CameraPose& b, float w) {
        CameraPose p;
        p.position = a.position + (b.position - a.position) * w;
        p.rotation = math::Slerp(a.rotation, b.rotation, w);
        p.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * w;
        return p;
    }
};

}  // namespace engine
