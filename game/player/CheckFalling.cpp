/*
 * Polls a path-follower cart each frame and raises an event a single time as the cart nears its
 * end.
 */
#include "game/player/CheckFalling.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

void CheckFalling::Update() {
    if (!GirlFall || IsFall) return;
    engine::CameraPath* path = GirlFall->m_Path.get();
    if (!path) return;
    // With a path length of 50 this fires from position 40; a path shorter than 10 fires at
    // position 0 already.
    if (GirlFall->m_Position >= path->PathLength() - 10.0f) {
        OnFall.Invoke();
        IsFall = true;
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "CheckFalling", [](engine::TypeRegistry& r) {
    r.Component<CheckFalling>("CheckFalling").Field("GirlFall", &CheckFalling::GirlFall).Field("OnFall", &CheckFalling::OnFall);
});
}  // namespace

}  // namespace game
