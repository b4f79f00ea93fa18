/*
 * Switches a set of IK targets, weights and finger posers on or off through one method, SetIk. It
 * is reached from OnEnable and OnDisable when Manual is false, from ResetPose, or by a direct
 * call. Each call first looks up what is still missing, passes the status on to the prop's
 * TransformPositionLerp, and then writes into the solver and the posers. Every target is optional,
 * and an empty one leaves its part of the solver as it was.
 */
#include "game/story/StateIK.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/story/TransformPositionLerp.h"

namespace game {

using namespace engine;

// Taken before any SetIk from this component can move or reparent the object, so ResetPose has an
// untouched pose to return to.
void StateIK::Awake() {
    DefaultPos = transform()->position();
    DefaultRot = transform()->rotation();
}

void StateIK::OnEnable() {
    if (!Manual) SetIk(true);
}

void StateIK::OnDisable() {
    if (!Manual) SetIk(false);
}

void StateIK::SetIk(bool status) {
    const float w = status ? 1.0f : 0.0f;
    // Both lookups are repeated on every call until they succeed, so a hero or component that
    // appears later is still picked up.
    if (!m_lerp) m_lerp.Reset(GetComponent<TransformPositionLerp>());
    if (IsPlayer && !Body)
        if (GameManager* gm = GameManager::Instance(); gm && gm->Player)
            Body.Reset(gm->Player->gameObject()->GetComponentInChildren<FullBodyBipedIK>());
    if (m_lerp) m_lerp->StartLerp(status);

    FullBodyBipedIK* body = Body.get();
    // Without a solver only the hand and bend goal parts are skipped; the finger posers below work
    // on their own. The flag keeps repeated switching from logging the same error again.
    if (!body && (LeftHand || RightHand || LeftHandBendGoal || RightHandBendGoal)) {
        if (!warned_)
            Log::Error("StateIK on '" + gameObject()->transform()->Path() +
                       "' sets hands or bend goals but has no full-body IK (Body); the hands stay as animated");
        warned_ = true;
    }
    // Switching off sets the weight to 0 but leaves the target assigned. A weight whose Effect
    // flag is false is not written at all, so it keeps whatever value it had.
    auto hand = [&](IKEffector& e, const Ref<Transform>& target) {
        if (!target) return;
        e.target = target;
        if (EffectPostion) e.positionWeight = w;
        if (EffectRotation) e.rotationWeight = w;
    };
    if (body) {
        hand(body->leftHandEffector, LeftHand);
        hand(body->rightHandEffector, RightHand);
    }
    if (RightHandPoser) {
        // The pose root is in place before the poser is enabled, and is emptied when it is
        // switched off.
        RightHandPoser->poseRoot = status ? RightHandPoseTransfrom : Ref<Transform>();
        RightHandPoser->setEnabled(status);
    }
    if (LeftHandPoser) {
        LeftHandPoser->poseRoot = status ? LeftHandPoseTransForm : Ref<Transform>();
        LeftHandPoser->setEnabled(status);
    }
    if (body && RightHandBendGoal) {
        body->rightArmChain.bendGoal = status ? RightHandBendGoal : Ref<Transform>();
        // Growing the list makes the three indexed writes valid: one entry becomes three, while a
        // list of five keeps its length and its last two entries. This block runs for both values
        // of status, so Bone is written on switching off too.
        if (body->spineBones.size() < 3) body->spineBones.resize(3);
        for (size_t i = 0; i < 3; ++i) body->spineBones[i] = Bone;
        body->rightArmChain.bendWeight = w;
    }
    if (body && LeftHandBendGoal) {
        body->leftArmChain.bendGoal = status ? LeftHandBendGoal : Ref<Transform>();
        body->leftArmChain.bendWeight = w;
    }
}

void StateIK::ResetPose() {
    // The lerp has to stop first: while it runs, its next tick would pull the object back to the
    // bone, and StartLerp may also change the parent.
    SetIk(false);
    transform()->SetPositionAndRotation(DefaultPos, DefaultRot);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "StateIK", [](engine::TypeRegistry& r) {
    // These strings are the registered names, odd spellings included, so correcting one changes
    // the name under which the field is known.
    r.Component<StateIK>("StateIK")
        .Field("Manual", &StateIK::Manual)
        .Field("IsPlayer", &StateIK::IsPlayer)
        .Field("Body", &StateIK::Body)
        .Field("EffectPostion", &StateIK::EffectPostion)
        .Field("EffectRotation", &StateIK::EffectRotation)
        .Field("RightHand", &StateIK::RightHand)
        .Field("LeftHand", &StateIK::LeftHand)
        .Field("RightHandBendGoal", &StateIK::RightHandBendGoal)
        .Field("LeftHandBendGoal", &StateIK::LeftHandBendGoal)
        .Field("RightHandPoser", &StateIK::RightHandPoser)
        .Field("LeftHandPoser", &StateIK::LeftHandPoser)
        .Field("RightHandPoseTransfrom", &StateIK::RightHandPoseTransfrom)
        .Field("LeftHandPoseTransForm", &StateIK::LeftHandPoseTransForm)
        .Field("Bone", &StateIK::Bone)
        .Method("SetIk", &StateIK::SetIk)
        .Method("ResetPose", &StateIK::ResetPose);
});
}  // namespace

}  // namespace game
