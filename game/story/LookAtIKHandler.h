#pragma once
#include "engine/animation/LookAtIK.h"
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/IUpdateOptimizer.h"

namespace engine {
class Rigidbody;
}

namespace game {

// The hero's head turns toward the aim point (the look-at solver's target; empty: the game
// manager's lookAtPos) while he stands about with the camera behind him: the solver's weight fades
// in (at most 2 a second) while the camera is outside the view cone ahead and the hero is slower
// than 1 m/s, and out otherwise, so he never looks round at a camera in front of him.
// On the game manager's frame list while enabled.
class LookAtIKHandler : public engine::Component, public IUpdateOptimizer {
public:
    engine::Ref<engine::Camera> camera;  // empty: the main camera at the first frame
    float viewAngle = 150;  // degrees: the cone ahead in which the camera is not looked at (0..360)

    // Run-time state.
    engine::Ref<engine::LookAtIK> LIK;            // the one on this object, found at the first frame
    engine::Ref<engine::Rigidbody> m_RigidBody;   // the hero's
    bool look = false;
    float w = 0;  // the weight now given to the solver
    bool onFrameList = false;

    static constexpr float kStillSpeed = 1.0f;  // m/s: faster, the head looks ahead
    static constexpr float kFadeRate = 2.0f;    // weight per second

    void Start() override;
    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void OnDestroy() override { RemoveUpdate(); }
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
};

}  // namespace game
