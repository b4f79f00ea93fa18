#pragma once
#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/IUpdateOptimizer.h"

namespace game {

// A prop that follows a humanoid's bone while an action's hand pose holds it: started and stopped
// by StateIK, it closes in on the bone (plus an offset) ever faster and turns with the humanoid.
// It is on the game manager's frame list while enabled.
class TransformPositionLerp : public engine::Component, public IUpdateOptimizer {
public:
    bool IsPlayer = false;         // follow the hero's animator when m_Animator is empty
    bool MakeChild = false;        // while following, be a child of the animator's object
    bool MakeChildOfBone = false;  // parent to the bone itself
    engine::Ref<engine::Animator> m_Animator;
    engine::HumanBodyBones BoneToFollow = engine::HumanBodyBones::RightHand;
    engine::Vec3 PositionOffset{0.0f};  // metres, in this object's axes
    engine::Vec3 RotationOffset{0.0f};  // Euler degrees after the humanoid's rotation
    float PositionLerpSpeed = 2;        // kept for designers' data; the approach speed ramps on its own

    // Run-time state.
    bool LerpPosition = false;
    float PositionLerpTimer = 0;  // seconds since StartLerp
    engine::Ref<engine::Transform> currentParent;
    float speed = 0;              // the approach rate, 0 to 1000 per second over the first second
    bool onFrameList = false;

    static constexpr float kTopSpeed = 1000.0f;

    void StartLerp(bool value);

    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void OnDestroy() override { RemoveUpdate(); }
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
};

}  // namespace game
