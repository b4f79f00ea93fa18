/*
 * Places a camera on a ring around its follow target and aims it. ComputePose advances the two
 * input axes, turns the height axis into a ring height and radius through RigAt, rotates that
 * offset by the heading within the binding frame, then looks at the lookAt target or, without one,
 * the follow target.
 */
#include "engine/camera/OrbitCamera.h"

#include <algorithm>

#include "engine/camera/CameraModule.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

OrbitCamera::OrbitCamera() {
    fieldOfView = 40.0f;
    headingAxis.inputAxisName = "Mouse X";
    headingAxis.maxSpeed = 300.0f;
    heightAxis.inputAxisName = "Mouse Y";
    heightAxis.value = 0.5f;
    heightAxis.maxSpeed = 2.0f;
    heightAxis.minValue = 0.0f;
    heightAxis.maxValue = 1.0f;
    heightAxis.wrap = false;
    // RigAt reads the rings by index, so they must stay in the order top, middle, bottom.
    orbits = {{4.5f, 1.75f}, {2.5f, 3.0f}, {0.4f, 1.3f}};
}

OrbitRig OrbitCamera::RigAt(float h) const {
    if (orbits.empty()) return {};
    // Blending needs three rings; with fewer, the first one holds for every height value.
    if (orbits.size() < 3) return orbits.front();
    h = std::clamp(h, 0.0f, 1.0f);
    const OrbitRig& top = orbits[0];
    const OrbitRig& mid = orbits[1];
    const OrbitRig& bottom = orbits[2];
    const OrbitRig& a = h < 0.5f ? bottom : mid;
    const OrbitRig& b = h < 0.5f ? mid : top;
    // Each half of the axis is stretched to 0..1: 0.75 gives t = 0.5 between middle and top, which
    // with the default rings is height 3.5 and radius 2.375.
    const float t = h < 0.5f ? h * 2.0f : (h - 0.5f) * 2.0f;
    return {a.height + (b.height - a.height) * t, a.radius + (b.radius - a.radius) * t};
}

CameraPose OrbitCamera::ComputePose(float dt, bool history) {
    headingAxis.Update(dt);
    heightAxis.Update(dt);
    CameraPose p;
    p.fieldOfView = fieldOfView;
    Transform* f = follow.get();
    if (!f) {
        p.position = transform()->position();
        p.rotation = AimFrom(p.position, lookAtOffset, transform()->rotation());
        return p;
    }
    const OrbitRig rig = RigAt(heightAxis.value);
    const Quat frame = BindingRotation(bindingMode) * math::AngleAxis(headingAxis.value, math::kUp);
    p.position = f->position() + frame * Vec3(0, rig.height, -rig.radius);
    Vec3 aim = (lookAt ? lookAt->position() : f->position()) + lookAtOffset;
    Vec3 dir = aim - p.position;
    // A camera sitting on its aim point has no look direction, so it takes the orbit frame's
    // rotation.
    p.rotation = glm::length(dir) > 1e-5f ? math::LookRotation(dir, math::kUp) : frame;
    return p;
}

namespace {
const TypeRegistrar registrar(kCameraTypes, "OrbitCamera", [](TypeRegistry& r) {
    r.Record<OrbitRig>("OrbitRig").Field("height", &OrbitRig::height).Field("radius", &OrbitRig::radius);
    r.Component<OrbitCamera>("OrbitCamera")
        .Base<VirtualCameraBase>()
        .Field("headingAxis", &OrbitCamera::headingAxis)
        .Field("heightAxis", &OrbitCamera::heightAxis)
        .Field("orbits", &OrbitCamera::orbits)
        .Field("bindingMode", &OrbitCamera::bindingMode)
        .Field("lookAtOffset", &OrbitCamera::lookAtOffset);
});
}  // namespace

}  // namespace engine
