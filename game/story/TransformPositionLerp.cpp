/*
 * Moves an object toward an animator's bone a little each frame, with StartLerp as the switch and
 * TickUpdate as the work. Being on the frame list and following are separate: an enabled component
 * is ticked all the time, but TickUpdate returns early until LerpPosition is true and an animator
 * and bone exist. StartLerp also handles the optional change of parent.
 */
#include "game/story/TransformPositionLerp.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"

namespace game {

using namespace engine;

void TransformPositionLerp::StartLerp(bool value) {
    if (IsPlayer && !m_Animator)
        if (GameManager* gm = GameManager::Instance()) m_Animator = gm->Player;
    LerpPosition = value;
    if (MakeChild) {
        if (value) {
            currentParent.Reset(transform()->parent());
            if (m_Animator) transform()->SetParent(m_Animator->transform(), true);
        } else if (currentParent) {
            transform()->SetParent(currentParent.get(), true);
        }
    }
    if (MakeChildOfBone && m_Animator)
        if (Transform* bone = m_Animator->GetBoneTransform(BoneToFollow)) transform()->SetParent(bone, true);
    // Starting over from zero makes each new follow ease in again instead of continuing at the
    // full rate.
    speed = 0;
    PositionLerpTimer = 0;
}

void TransformPositionLerp::AddUpdate() {
    // The flag makes adding and removing repeatable: when OnDisable is followed by OnDestroy, the
    // second RemoveUpdate does nothing.
    if (onFrameList) return;
    AddToFrameList(this, this);
    onFrameList = true;
}

void TransformPositionLerp::RemoveUpdate() {
    if (!onFrameList) return;
    RemoveFromFrameList(this, this);
    onFrameList = false;
}

void TransformPositionLerp::TickUpdate() {
    if (!m_Animator || !LerpPosition) return;
    Transform* bone = m_Animator->GetBoneTransform(BoneToFollow);
    if (!bone) return;
    const float dt = Time::deltaTime();
    PositionLerpTimer += dt;
    // At 60 frames a second the blend factor dt * speed is about 0.28, 0.56 and 0.83 on the first
    // three ticks and is clamped to 1 from the fourth, so the object then sits on its target. From
    // 100 s on the speed simply keeps its last value.
    if (PositionLerpTimer < 100) speed = kTopSpeed * std::clamp(PositionLerpTimer, 0.0f, 1.0f);
    Transform* t = transform();
    // The offset is turned by the rotation left from the previous tick, because the new rotation
    // is only set at the end.
    const Vec3 target = bone->position() + t->rotation() * PositionOffset;
    t->setPosition(glm::mix(t->position(), target, std::clamp(dt * speed, 0.0f, 1.0f)));
    // Rotation is set outright, without easing, and comes from the animator's object rather than
    // from the bone.
    t->setRotation(m_Animator->transform()->rotation() * math::Euler(RotationOffset));
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "TransformPositionLerp", [](engine::TypeRegistry& r) {
    r.Component<TransformPositionLerp>("TransformPositionLerp")
        .Field("IsPlayer", &TransformPositionLerp::IsPlayer)
        .Field("MakeChild", &TransformPositionLerp::MakeChild)
        .Field("MakeChildOfBone", &TransformPositionLerp::MakeChildOfBone)
        .Field("m_Animator", &TransformPositionLerp::m_Animator)
        .Field("BoneToFollow", &TransformPositionLerp::BoneToFollow)
        .Field("PositionOffset", &TransformPositionLerp::PositionOffset)
        .Field("RotationOffset", &TransformPositionLerp::RotationOffset)
        .Field("PositionLerpSpeed", &TransformPositionLerp::PositionLerpSpeed)
        .Method("StartLerp", &TransformPositionLerp::StartLerp);
});
}  // namespace

}  // namespace game
