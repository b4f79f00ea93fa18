#pragma once
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

namespace game {

// A plain mouse-and-keyboard mover on the engine's own input (not the touch layer): it faces the
// ground point under the mouse and walks its rigid body along the raw "Horizontal" / "Vertical"
// axes in world x / z. For test grounds; the hero has his own controller.
class Controller : public engine::Component {
public:
    float moveSpeed = 6;  // m/s at full axis

    // Run-time state.
    engine::Ref<engine::Rigidbody> rigidbody;  // the one on this object, found at the first frame
    engine::Ref<engine::Camera> viewCamera;    // the main camera at the first frame
    engine::Vec3 velocity{0.0f};               // m/s, set each frame, applied each physics step

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace game
