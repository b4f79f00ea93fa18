#pragma once
#include "engine/camera/VirtualCameraBase.h"

namespace engine {

// A camera that keeps an offset from its follow target and aims at its look-at target.
class VirtualCamera : public VirtualCameraBase {
public:
    Vec3 followOffset{0, 0, -10};  // metres from the follow target, in the binding mode's axes
    CameraBindingMode bindingMode = CameraBindingMode::LockToTargetWithWorldUp;
    float damping = 0.0f;        // seconds to cover 99% of a change of the desired position; 0 = rigid
    Vec3 lookAtOffset{0.0f};     // metres added to the look-at target's position (world axes)

protected:
    CameraPose ComputePose(float dt, bool history) override;
};

}  // namespace engine
