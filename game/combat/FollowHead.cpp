/*
 * Copies the followed transform's world pose into this object's local pose every frame, without
 * smoothing or offset, and leaves the object as it was when there is no target.
 */
#include "game/combat/FollowHead.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

void FollowHead::Update() {
    engine::Transform* t = ObjectToFollow.get();
    if (!t) return;
    transform()->setLocalPosition(t->position());
    transform()->setLocalRotation(t->rotation());
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "FollowHead", [](engine::TypeRegistry& r) {
    r.Component<FollowHead>("FollowHead").Field("ObjectToFollow", &FollowHead::ObjectToFollow);
});
}  // namespace

}  // namespace game
