/*
 * Polls the cart each frame and latches after firing; a 50-unit path triggers at 40.
 */
#include "game/player/CheckFalling.h"

namespace game {

void CheckFalling::Update() {
    if (!GirlFall || IsFall) return;
    engine::CameraPath* path = GirlFall->m_Path.get();
    if (!path) return;
    if (GirlFall->m_Position >= path->PathLength() - 10.0f) {
        OnFall.Invoke();
        IsFall = true;
    }
}

}  // namespace game
