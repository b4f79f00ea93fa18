#pragma once
#include <vector>

#include "engine/camera/CameraAxis.h"
#include "engine/camera/VirtualCameraBase.h"

namespace engine {

// One ring of an orbit: its height above the follow target and its radius, in metres.
struct OrbitRig {
    float height = 2.5f;
    float radius = 3.0f;
};

// A free-look camera circling its follow target. The heading axis (degrees, 0 = behind the target
// looking along +Z of the binding frame) turns it around; the height axis (0..1) slides it from the
// bottom rig (0) through the middle (0.5) to the top (1). One rig makes a simple orbit of fixed
// height and radius. It aims at lookAt, else at follow.
class OrbitCamera : public VirtualCameraBase {
public:
    OrbitCamera();

    CameraAxis headingAxis;
    CameraAxis heightAxis;
    std::vector<OrbitRig> orbits;  // top, middle, bottom; or a single rig
    CameraBindingMode bindingMode = CameraBindingMode::WorldSpace;
    Vec3 lookAtOffset{0.0f};       // metres added to the aim point (world axes)

    // The orbit height and radius for a height-axis value (0..1).
    OrbitRig RigAt(float height01) const;

protected:
    CameraPose ComputePose(float dt, bool history) override;
};

}  // namespace engine
