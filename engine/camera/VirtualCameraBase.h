#pragma once
#include <cstdint>

#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

// How a camera's offset from its follow target is oriented.
enum class CameraBindingMode {
    WorldSpace,               // offset and heading in world axes
    LockToTargetWithWorldUp,  // offset turns with the target's yaw only
    LockToTarget,             // offset turns with the target's full rotation
};

// A camera the brain can show. Only enabled ones on active objects compete for the brain; the
// highest priority wins, ties going to the one enabled or re-prioritised most recently.
class VirtualCameraBase : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;     // what the camera moves with; none: it stays where its object is
    Ref<Transform> lookAt;     // what the camera aims at; none: its own rotation is kept
    float fieldOfView = 60.0f;  // vertical, degrees

    // Same as writing priority, but also makes this the most recent on ties when it is unchanged.
    void SetPriority(int p);
    void SetFollow(Transform* t) { follow.Reset(t); }
    void SetLookAt(Transform* t) { lookAt.Reset(t); }

    // The pose of the last update (also written to this camera's own transform).
    const CameraPose& pose() const { return pose_; }
    // Recomputes the pose for a step of dt seconds; dt < 0 means "no history": snap, no damping.
    void UpdateCameraState(float dt);
    // The next update snaps (used when the camera goes live or is re-enabled).
    void ResetHistory() { historyValid_ = false; }
    // Whether a follow or look-at target moved since the last update (the smart update method asks).
    bool TargetsMovedSinceUpdate() const;
    bool IsLive() const;  // live on some brain, or blending from or to it

    uint64_t activationStamp() const { return stamp_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Computes the desired pose; history is false on the first update after a reset.
    virtual CameraPose ComputePose(float dt, bool history) = 0;
    // Look rotation from a position toward lookAt (+ a world offset), or the fallback when there is none.
    Quat AimFrom(const Vec3& position, const Vec3& targetOffset, const Quat& fallback) const;
    // The rotation an offset from the follow target turns with under a binding mode.
    Quat BindingRotation(CameraBindingMode mode) const;

private:
    friend class CameraService;
    friend class CameraBrain;
    long fixedUpdateFrame_ = -1;  // frame of the last fixed-step update (smart update method)
    CameraPose pose_;
    bool historyValid_ = false;
    uint64_t stamp_ = 0;
    int seenPriority_ = 0;
    Vec3 seenFollow_{0.0f}, seenLookAt_{0.0f};
    Quat seenFollowRot_{1, 0, 0, 0};
    double lastUpdateKey_ = -1e300;
};

}  // namespace engine
