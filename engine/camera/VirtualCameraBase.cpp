/*
 * Holds what virtual cameras share: joining and leaving the camera service, the aiming and binding
 * helpers, and the update that stores a pose. UpdateCameraState calls the subclass's ComputePose,
 * skipping repeats within one step or frame while the history is valid. It keeps the result as
 * history for the next call, remembers where the targets were and writes the pose to the
 * transform.
 */
#include "engine/camera/VirtualCameraBase.h"

#include "engine/camera/CameraModule.h"
#include "engine/camera/CameraService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

void VirtualCameraBase::SetPriority(int p) {
    priority = p;
    // A disabled camera only stores the number; OnEnable adds it to the service later.
    if (isActiveAndEnabled() && Engine::HasCurrent()) CameraService::Of(Engine::Current()).Touch(this);
}

void VirtualCameraBase::OnEnable() {
    // The pose starts at the object's own transform, and the cleared flag makes the first update
    // snap rather than damp from it.
    historyValid_ = false;
    pose_.position = transform()->position();
    pose_.rotation = transform()->rotation();
    pose_.fieldOfView = fieldOfView;
    CameraService::Of(Engine::Current()).AddCamera(this);
}

void VirtualCameraBase::OnDisable() {
    // GetService rather than Of, so that disabling does not install a service that is absent.
    if (auto* s = Engine::Current().GetService<CameraService>()) s->RemoveCamera(this);
}

bool VirtualCameraBase::IsLive() const {
    auto* s = Engine::HasCurrent() ? Engine::Current().GetService<CameraService>() : nullptr;
    return s && s->IsLive(this);
}

Quat VirtualCameraBase::AimFrom(const Vec3& position, const Vec3& targetOffset, const Quat& fallback) const {
    Transform* target = lookAt.get();
    if (!target) return fallback;
    Vec3 dir = target->position() + targetOffset - position;
    if (glm::length(dir) < 1e-5f) return fallback;
    return math::LookRotation(dir, math::kUp);
}

Quat VirtualCameraBase::BindingRotation(CameraBindingMode mode) const {
    Transform* f = follow.get();
    if (!f || mode == CameraBindingMode::WorldSpace) return Quat(1, 0, 0, 0);
    if (mode == CameraBindingMode::LockToTarget) return f->rotation();
    Vec3 fwd = math::ProjectOnPlane(f->forward(), math::kUp);
    // A target facing straight up or down has no yaw to follow, so world axes are used.
    if (glm::length(fwd) < 1e-5f) return Quat(1, 0, 0, 0);
    return math::LookRotation(fwd, math::kUp);
}

void VirtualCameraBase::UpdateCameraState(float dt) {
    // One update per fixed step or per frame, even when several brains show this camera.
    const double key = Time::inFixedStep() ? Time::fixedTime() + 1e6 * double(Time::frameCount())
                                           : -double(Time::frameCount());
    // In frame 5, a fixed step at 0.1 s has the key 5000000.1 and the frame update -5, so both
    // run. A cleared history forces a recompute even for the same key.
    if (key == lastUpdateKey_ && historyValid_) return;
    lastUpdateKey_ = key;
    const bool history = historyValid_ && dt >= 0;
    pose_ = ComputePose(dt < 0 ? 0 : dt, history);
    historyValid_ = true;
    if (Transform* f = follow.get()) {
        // TargetsMovedSinceUpdate compares against these, so they must be the target positions
        // this pose was computed from.
        seenFollow_ = f->position();
        seenFollowRot_ = f->rotation();
    }
    if (Transform* l = lookAt.get()) seenLookAt_ = l->position();
    transform()->SetPositionAndRotation(pose_.position, pose_.rotation);
}

bool VirtualCameraBase::TargetsMovedSinceUpdate() const {
    if (!historyValid_) return true;
    if (Transform* f = follow.get())
        if (f->position() != seenFollow_ || f->rotation() != seenFollowRot_) return true;
    if (Transform* l = lookAt.get())
        if (l->position() != seenLookAt_) return true;
    return false;
}

namespace {
const TypeRegistrar registrar(kCameraTypes, "VirtualCameraBase", [](TypeRegistry& r) {
    r.Enum<CameraBindingMode>("CameraBindingMode",
                              {{"WorldSpace", 0}, {"LockToTargetWithWorldUp", 1}, {"LockToTarget", 2}});
    r.Component<VirtualCameraBase>("VirtualCameraBase")
        .Field("priority", &VirtualCameraBase::priority)
        .Field("follow", &VirtualCameraBase::follow)
        .Field("lookAt", &VirtualCameraBase::lookAt)
        .Field("fieldOfView", &VirtualCameraBase::fieldOfView)
        .Method("SetPriority", &VirtualCameraBase::SetPriority)
        .Method("SetFollow", &VirtualCameraBase::SetFollow)
        .Method("SetLookAt", &VirtualCameraBase::SetLookAt);
});
}  // namespace

}  // namespace engine
