/*
 * Holds the cameras, brains and impulses of one engine and drives the brains from two frame hooks.
 * Each activation takes a stamp from a rising counter, and the choice of camera compares priority
 * first and stamp second. Cameras and brains are held through Refs that can become empty, so they
 * are tested before use and dropped at the next add or remove.
 */
#include "engine/camera/CameraService.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCameraBase.h"

namespace engine {

// Brains run after the physics step of each fixed step (bodies have moved) and, in the late
// phase, after timelines (order -10) so a cut-scene's camera choice shows in the same frame.
constexpr int kBrainHookOrder = 100;
constexpr int kBrainLateOrder = 0;

CameraService::CameraService(Engine& engine) : engine_(engine) {
    fixedHook_ = engine.AddHook(FramePhase::Physics, [this] { FixedStep(); }, kBrainHookOrder);
    lateHook_ = engine.AddHook(FramePhase::Late, [this] { Late(); }, kBrainLateOrder);
}

// The hooks capture this, so they must go before the service does.
CameraService::~CameraService() {
    engine_.RemoveHook(fixedHook_);
    engine_.RemoveHook(lateHook_);
}

CameraService& CameraService::Of(Engine& engine) {
    if (auto* s = engine.GetService<CameraService>()) return *s;
    return engine.AddService<CameraService>(engine);
}

// Removing first prevents a double entry. The new stamp means that a camera added again wins ties
// against those already listed.
void CameraService::AddCamera(VirtualCameraBase* cam) {
    RemoveCamera(cam);
    cameras_.emplace_back(cam);
    cam->seenPriority_ = cam->priority;
    cam->stamp_ = ++nextStamp_;
}

void CameraService::RemoveCamera(VirtualCameraBase* cam) {
    std::erase_if(cameras_, [&](const Ref<VirtualCameraBase>& r) { return !r || r.get() == cam; });
}

void CameraService::Touch(VirtualCameraBase* cam) {
    cam->seenPriority_ = cam->priority;
    cam->stamp_ = ++nextStamp_;
}

VirtualCameraBase* CameraService::HighestPriority() {
    VirtualCameraBase* best = nullptr;
    for (auto& r : cameras_) {
        VirtualCameraBase* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // Raising a priority from 5 to 10 directly therefore beats a camera already at 10. Touch
        // also records the new value, so one change counts once.
        if (c->priority != c->seenPriority_) Touch(c);  // a priority written directly counts as re-prioritised
        if (!best || c->priority > best->priority || (c->priority == best->priority && c->stamp_ > best->stamp_))
            best = c;
    }
    return best;
}

bool CameraService::IsLive(const VirtualCameraBase* cam) const {
    for (auto& b : brains_)
        if (b && b->IsLiveChild(cam)) return true;
    return false;
}

void CameraService::AddBrain(CameraBrain* brain) {
    RemoveBrain(brain);
    brains_.emplace_back(brain);
}

void CameraService::RemoveBrain(CameraBrain* brain) {
    std::erase_if(brains_, [&](const Ref<CameraBrain>& r) { return !r || r.get() == brain; });
}

void CameraService::AddImpulse(const CameraImpulse& impulse) { impulses_.push_back(impulse); }

// Expired impulses are erased before the sum, so this call is also what keeps the list from
// growing. Overlapping shakes simply add up, with no upper limit.
Vec3 CameraService::ImpulseAt(const Vec3& where, double now) {
    std::erase_if(impulses_, [&](const CameraImpulse& i) { return i.Expired(now); });
    Vec3 sum(0.0f);
    for (auto& i : impulses_) sum += i.DisplacementAt(where, now);
    return sum;
}

void CameraService::FixedStep() {
    auto brains = brains_;  // a brain may disable itself or another while updating
    for (auto& b : brains)
        if (b) b->OnFixedStep();
}

void CameraService::Late() {
    // Copied for the same reason as in FixedStep: the loop must survive changes to brains_.
    auto brains = brains_;
    for (auto& b : brains)
        if (b) b->OnLateStep();
}

}  // namespace engine
