#pragma once
#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Puts this object (a prop) into a humanoid's bone: MakeChild parents it to the bone and gives it
// PositionRef's world pose as its local pose (so PositionRef is authored as an offset at the origin).
class MakeBoneChild : public engine::Component {
public:
    bool IsPlayer = false;                     // use the hero's animator when m_Animator is empty
    engine::Ref<engine::Animator> m_Animator;
    engine::HumanBodyBones BoneToFollow = engine::HumanBodyBones::RightHand;
    engine::Ref<engine::Transform> PositionRef;  // the offset, read as a local pose

    void MakeChild();
};

}  // namespace game
