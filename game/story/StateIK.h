#pragma once
#include "engine/animation/FullBodyBipedIK.h"
#include "engine/animation/HandPoser.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class TransformPositionLerp;

// One hand pose of an action: hand effector targets, elbow bend goals and finger posers switched
// on and off together (SetIk), plus the prop on this object that follows the hand.
class StateIK : public engine::Component {
public:
    bool Manual = true;          // false: the pose follows this component's enabled state
    bool IsPlayer = false;       // take the hero's full-body solver when Body is empty
    engine::Ref<engine::FullBodyBipedIK> Body;
    bool EffectPostion = true;   // drive the hand effectors' position weights
    bool EffectRotation = false; // drive their rotation weights
    engine::Ref<engine::Transform> RightHand;
    engine::Ref<engine::Transform> LeftHand;
    engine::Ref<engine::Transform> RightHandBendGoal;
    engine::Ref<engine::Transform> LeftHandBendGoal;
    engine::Ref<engine::HandPoser> RightHandPoser;
    engine::Ref<engine::HandPoser> LeftHandPoser;
    engine::Ref<engine::Transform> RightHandPoseTransfrom;
    engine::Ref<engine::Transform> LeftHandPoseTransForm;
    engine::Ref<engine::Transform> Bone;  // put into the solver's spine mapping with the right bend goal

    // Run-time state.
    engine::Ref<TransformPositionLerp> m_lerp;  // the one on this object, found on first use
    engine::Vec3 DefaultPos{0.0f};              // this object's world pose at creation
    engine::Quat DefaultRot{1, 0, 0, 0};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetIk(bool status);
    void ResetPose();

private:
    bool warned_ = false;
};

}  // namespace game
