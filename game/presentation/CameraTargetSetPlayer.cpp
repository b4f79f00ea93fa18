/*
 * Waits in a coroutine for the game manager, then sets the follow and look-at targets of the
 * virtual camera on the same object. The wait lets this object be enabled before the manager's
 * scene is in. Enabling it again repeats the lookup and so picks up the current model.
 */
#include "game/presentation/CameraTargetSetPlayer.h"

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/player/CharacterController.h"

namespace game {

using namespace engine;

void CameraTargetSetPlayer::OnEnable() { StartRoutine(AimAtPlayer()); }

Routine CameraTargetSetPlayer::AimAtPlayer() {
    while (!GameManager::Instance()) co_await NextFrame{};
    auto* cam = GetComponent<VirtualCameraBase>();
    GameManager* gm = GameManager::Instance();
    CharacterController* cc = gm && gm->Player ? gm->Player->GetComponent<CharacterController>() : nullptr;
    // Each part is needed: the camera to aim, the player's controller, and the model it holds. The
    // routine gives up after one warning and does not retry until the next enable.
    if (!cam || !cc || !cc->m_Character) {
        Log::Warning("CameraTargetSetPlayer on '" + gameObject()->transform()->Path() +
                     "' needs a virtual camera on its object and a player CharacterController with a model");
        co_return;
    }
    // The target is the model's transform, not that of the player object.
    Transform* model = cc->m_Character->transform();
    if (SetFollow) cam->SetFollow(model);
    if (SetLookAt) cam->SetLookAt(model);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "CameraTargetSetPlayer", [](engine::TypeRegistry& r) {
    r.Component<CameraTargetSetPlayer>("CameraTargetSetPlayer")
        .Field("SetFollow", &CameraTargetSetPlayer::SetFollow)
        .Field("SetLookAt", &CameraTargetSetPlayer::SetLookAt);
});
}  // namespace

}  // namespace game
