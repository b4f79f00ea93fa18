/*
 * Picks the virtual camera to show, blends between cameras and writes the result to the real
 * camera. The service is given the brain while it is enabled, and the update method decides which
 * of OnFixedStep and OnLateStep does work. Step chooses the live camera, updates the cameras
 * involved, and on a final step composes a pose and writes it. With SmartUpdate the fixed step
 * only updates cameras, and the late step of the frame produces the output.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraModule.h"
#include "engine/camera/CameraService.h"
#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

Camera* CameraBrain::OutputCamera() const { return GetComponent<Camera>(); }

VirtualCameraBase* CameraBrain::ActiveVirtualCamera() const {
    // Searches from the newest override back and passes over those without an incoming camera, the
    // same choice Compose makes.
    for (auto it = overrides_.rbegin(); it != overrides_.rend(); ++it)
        if (it->b) return it->b.get();
    return live_.get();
}

float CameraBrain::BlendProgress() const {
    if (!blending_ || !(blend_.time > 0)) return 1.0f;
    return std::clamp(blendElapsed_ / blend_.time, 0.0f, 1.0f);
}

bool CameraBrain::IsLiveChild(const VirtualCameraBase* cam) const {
    if (!cam) return false;
    if (live_.get() == cam || (blending_ && from_.get() == cam)) return true;
    for (auto& o : overrides_)
        if (o.a.get() == cam || o.b.get() == cam) return true;
    return false;
}

void CameraBrain::OnEnable() { CameraService::Of(Engine::Current()).AddBrain(this); }

void CameraBrain::OnDisable() {
    if (auto* s = Engine::Current().GetService<CameraService>()) s->RemoveBrain(this);
}

// Meant to be called each frame with the same id, so the incoming camera's history is reset only
// when that camera changes. An id not in the list adds a new override under a fresh number, and
// the caller must keep the returned id.
int CameraBrain::SetCameraOverride(int id, VirtualCameraBase* camA, VirtualCameraBase* camB, float weightB) {
    weightB = std::clamp(weightB, 0.0f, 1.0f);
    for (auto& o : overrides_)
        if (o.id == id) {
            if (o.b.get() != camB && camB) camB->ResetHistory();
            o.a.Reset(camA);
            o.b.Reset(camB);
            o.weight = weightB;
            return id;
        }
    if (camB) camB->ResetHistory();
    overrides_.push_back({nextOverride_++, Ref<VirtualCameraBase>(camA), Ref<VirtualCameraBase>(camB), weightB});
    return overrides_.back().id;
}

void CameraBrain::ReleaseCameraOverride(int id) {
    std::erase_if(overrides_, [&](const Override& o) { return o.id == id; });
}

float CameraBrain::DeltaTime(bool fixed) const {
    // Fixed steps use the fixed delta even when ignoreTimeScale is set.
    if (fixed) return Time::fixedDeltaTime();
    return ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
}

void CameraBrain::OnFixedStep() {
    if (!isActiveAndEnabled()) return;
    if (updateMethod == BrainUpdateMethod::FixedUpdate) {
        Step(DeltaTime(true), true, true);
    } else if (updateMethod == BrainUpdateMethod::SmartUpdate) {
        // Not final: cameras advance here, but composing and blend time wait for the late step.
        Step(DeltaTime(true), true, false);
    }
}

void CameraBrain::OnLateStep() {
    if (!isActiveAndEnabled()) return;
    if (updateMethod == BrainUpdateMethod::LateUpdate || updateMethod == BrainUpdateMethod::SmartUpdate)
        Step(DeltaTime(false), false, true);
}

// Checks neither the update method nor whether the brain is enabled. Each call also advances a
// running blend by the whole frame delta.
void CameraBrain::ManualUpdate() { Step(DeltaTime(false), false, true); }

void CameraBrain::Choose() {
    VirtualCameraBase* desired = CameraService::Of(Engine::Current()).HighestPriority();
    if (desired == live_.get()) return;
    VirtualCameraBase* previous = live_.get();
    // Must be read before live_ is reassigned. The first camera ever shown has nothing to blend
    // from and therefore cuts.
    const bool hadCamera = hasOutput_ && live_.assigned();  // showed a camera before (maybe destroyed since)
    live_.Reset(desired);
    if (!desired) {  // nothing to show: hold the last pose
        blending_ = false;
        from_.Reset();
        return;
    }
    desired->ResetHistory();
    if (!hadCamera || defaultBlend.IsCut()) {
        blending_ = false;
        from_.Reset();
        return;
    }
    // If C takes over halfway through a blend from A to B, starting from B's pose would make the
    // picture jump. The last composed pose is used instead, without shake, because Write adds the
    // shake again.
    if (blending_ || !previous) {
        // Interrupted blend, or the outgoing camera is gone: blend from what is on screen.
        fromSnapshot_ = unshaken_;
        fromIsSnapshot_ = true;
        from_.Reset();
    } else {
        from_.Reset(previous);
        // Seeds the snapshot now, so that a usable pose remains if the outgoing camera is
        // destroyed before the next Compose.
        fromSnapshot_ = previous->pose();
        fromIsSnapshot_ = false;
    }
    // A copy, so that editing defaultBlend does not disturb a blend already running.
    blend_ = defaultBlend;
    blendElapsed_ = 0;
    blending_ = true;
}

void CameraBrain::UpdateCamera(VirtualCameraBase* cam, float dt, bool fixed) {
    if (!cam || !cam->isActiveAndEnabled()) return;  // an outgoing camera that was switched off keeps its last pose
    // Keeps a camera from being updated in both phases of a frame. The fixed step takes cameras
    // whose targets moved and stamps them with the frame number; the late step skips those and
    // updates the rest. Several fixed steps in one frame may each update the same camera.
    if (updateMethod == BrainUpdateMethod::SmartUpdate) {
        const long frame = Time::frameCount();
        if (fixed) {
            if (!cam->TargetsMovedSinceUpdate()) return;
            cam->fixedUpdateFrame_ = frame;
        } else if (cam->fixedUpdateFrame_ == frame) {
            return;  // its targets move in the fixed step: it was updated there
        }
    }
    cam->UpdateCameraState(dt);
}

void CameraBrain::Step(float dt, bool fixed, bool final) {
    Choose();
    UpdateCamera(live_.get(), dt, fixed);
    if (blending_ && !fromIsSnapshot_) UpdateCamera(from_.get(), dt, fixed);
    for (auto& o : overrides_) {
        UpdateCamera(o.a.get(), dt, fixed);
        UpdateCamera(o.b.get(), dt, fixed);
    }
    if (!final) return;
    Write(Compose(dt));
}

// Builds the pose in layers: the last unshaken pose, replaced by the live camera's, mixed with the
// outgoing one during a blend, and finally the newest override on top. It also advances the blend,
// so it must run once per final step.
CameraPose CameraBrain::Compose(float dt) {
    CameraPose pose = unshaken_;
    // Before the first write there is no earlier pose to hold, so the object's own transform and
    // lens serve as the start.
    if (!hasOutput_) {
        pose.position = transform()->position();
        pose.rotation = transform()->rotation();
        if (Camera* c = OutputCamera()) pose.fieldOfView = c->fieldOfView;
    }
    if (VirtualCameraBase* live = live_.get()) {
        pose = live->pose();
        if (blending_) {
            // Refreshing the snapshot each time lets the outgoing camera keep moving during the
            // blend.
            if (!fromIsSnapshot_) {
                if (VirtualCameraBase* f = from_.get())
                    fromSnapshot_ = f->pose();
                else
                    fromIsSnapshot_ = true;  // destroyed mid-blend: keep its last pose
            }
            blendElapsed_ += dt;
            // With a 2 s blend and dt 0.5, the first pass already gives t = 0.25, which ease
            // in-out turns into a weight of 0.15625. Evaluate clamps t, so overshooting the end is
            // harmless to the weight.
            const float t = blend_.time > 0 ? blendElapsed_ / blend_.time : 1.0f;
            pose = CameraPose::Lerp(fromSnapshot_, pose, blend_.Evaluate(t));
            if (t >= 1.0f) {
                blending_ = false;
                from_.Reset();
            }
        }
    }
    // An override given no incoming camera is kept and skipped below, while one whose camera has
    // gone is dropped.
    std::erase_if(overrides_, [](const Override& o) { return !o.b && o.b.assigned(); });  // its camera was destroyed
    for (auto it = overrides_.rbegin(); it != overrides_.rend(); ++it) {
        VirtualCameraBase* b = it->b.get();
        if (!b) continue;
        // Without an outgoing camera the override blends from the pose composed above, including
        // any running blend. Older overrides do not contribute, since the loop stops at the first
        // usable one.
        const CameraPose a = it->a ? it->a->pose() : pose;
        pose = CameraPose::Lerp(a, b->pose(), it->weight);
        break;
    }
    return pose;
}

void CameraBrain::Write(const CameraPose& pose) {
    // Stored before the shake is added: Compose and interrupted blends start from this pose, and a
    // shaken one would pile up displacement frame after frame.
    unshaken_ = pose;
    hasOutput_ = true;
    output_ = pose;
    if (listenImpulses && impulseGain != 0.0f)
        output_.position += CameraService::Of(Engine::Current()).ImpulseAt(pose.position, Time::timeAsDouble()) * impulseGain;
    transform()->SetPositionAndRotation(output_.position, output_.rotation);
    if (Camera* c = OutputCamera()) c->fieldOfView = output_.fieldOfView;
}

namespace {
const TypeRegistrar registrar(kCameraTypes, "CameraBrain", [](TypeRegistry& r) {
    r.Enum<BrainUpdateMethod>("BrainUpdateMethod",
                              {{"FixedUpdate", 0}, {"LateUpdate", 1}, {"SmartUpdate", 2}, {"ManualUpdate", 3}});
    r.Component<CameraBrain>("CameraBrain")
        .Field("defaultBlend", &CameraBrain::defaultBlend)
        .Field("updateMethod", &CameraBrain::updateMethod)
        .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale)
        .Field("listenImpulses", &CameraBrain::listenImpulses)
        .Field("impulseGain", &CameraBrain::impulseGain)
        .Method("ManualUpdate", &CameraBrain::ManualUpdate)
        .Method("SetUpdateMethod", &CameraBrain::SetUpdateMethod);
});
}  // namespace

}  // namespace engine
