/*
 * Finds the bone, parents the object to it and then applies the offset pose. When no bone is
 * found, the object keeps its parent and pose.
 */
#include "game/story/MakeBoneChild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"

namespace game {

using namespace engine;

void MakeBoneChild::MakeChild() {
    // An animator set in the scene wins; otherwise the hero's is stored and reused by later calls.
    if (IsPlayer && !m_Animator)
        if (GameManager* gm = GameManager::Instance()) m_Animator = gm->Player;
    Transform* bone = m_Animator ? m_Animator->GetBoneTransform(BoneToFollow) : nullptr;
    if (!bone) {
        Log::Warning("MakeBoneChild on '" + transform()->Path() + "': no animator bone to hold it; it stays where it is");
        return;
    }
    transform()->SetParent(bone, false);
    // Written after parenting, because local values are relative to the new parent: a PositionRef
    // at (0, 0.1, 0) places the object 0.1 along the bone's own y axis.
    if (PositionRef) {
        transform()->setLocalPosition(PositionRef->position());
        transform()->setLocalRotation(PositionRef->rotation());
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "MakeBoneChild", [](engine::TypeRegistry& r) {
    r.Component<MakeBoneChild>("MakeBoneChild")
        .Field("IsPlayer", &MakeBoneChild::IsPlayer)
        .Field("m_Animator", &MakeBoneChild::m_Animator)
        .Field("BoneToFollow", &MakeBoneChild::BoneToFollow)
        .Field("PositionRef", &MakeBoneChild::PositionRef)
        .Method("MakeChild", &MakeBoneChild::MakeChild);
});
}  // namespace

}  // namespace game
