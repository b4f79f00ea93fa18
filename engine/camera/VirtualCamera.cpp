/*
 * Computes a camera position at an offset from the follow target, optionally damped, then aims
 * from there. Without a follow target it uses its own transform's position.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraModule.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

CameraPose VirtualCamera::ComputePose(float dt, bool history) {
    CameraPose p;
    Vec3 position = transform()->position();
    if (Transform* f = follow.get()) {
        Vec3 desired = f->position() + BindingRotation(bindingMode) * followOffset;
        if (history && damping > 0.0f) {
            // Exponential decay keeps the easing independent of frame rate: with damping 1 and a
            // still target, a 0.5 s step covers 90% and two of them 99%, the same as one 1 s step.
            const float k = 1.0f - std::exp(-4.6052f * dt / damping);  // ln(100): 99% after `damping` s
            // Easing starts from the last pose, not from the transform, which other code may have
            // moved.
            position = pose().position + (desired - pose().position) * k;
        } else {
            position = desired;
        }
    }
    p.position = position;
    p.rotation = AimFrom(position, lookAtOffset, transform()->rotation());
    p.fieldOfView = fieldOfView;
    return p;
}

namespace {
const TypeRegistrar registrar(kCameraTypes, "VirtualCamera", [](TypeRegistry& r) {
    r.Component<VirtualCamera>("VirtualCamera")
        .Base<VirtualCameraBase>()
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("bindingMode", &VirtualCamera::bindingMode)
        .Field("damping", &VirtualCamera::damping)
        .Field("lookAtOffset", &VirtualCamera::lookAtOffset);
});
}  // namespace

}  // namespace engine
