/*
 * Gives event lists two camera actions, both reached through CameraManager. setCamera treats a
 * missing manager as an error and throws, while CameraResetBack quietly does nothing when the
 * manager or the player is absent.
 */
#include "game/presentation/MainCameraBlendController.h"

#include "engine/animation/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/OrbitCamera.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/presentation/CameraManager.h"

namespace game {

using namespace engine;

void MainCameraBlendController::setCamera() {
    CameraManager* cm = CameraManager::Instance();
    if (!cm) throw MissingReference("no CameraManager in the loaded scenes");
    // The manager's CameraBrain must be set before this call.
    CameraBrain& brain = *cm->CameraBrain;
    brain.setEnabled(false);
    brain.SetDefaultBlend(Blend);
    brain.setEnabled(true);
}

void MainCameraBlendController::CameraResetBack() {
    CameraManager* cm = CameraManager::Instance();
    GameManager* gm = GameManager::Instance();
    if (!cm || !gm || !gm->Player) return;
    // The yaw is taken once from the player's local rotation and written to the orbit cameras in
    // the list, skipping empty entries. A player parented to a rotated object therefore
    // contributes just its own local turn.
    const float yaw = CameraManager::SignedYaw(gm->Player->transform()->localEulerAngles().y);
    for (auto& cam : cm->MainCamera)
        if (cam) cam->headingAxis.value = yaw;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "MainCameraBlendController", [](engine::TypeRegistry& r) {
    r.Component<MainCameraBlendController>("MainCameraBlendController")
        .Field("Blend", &MainCameraBlendController::Blend)
        .Method("setCamera", &MainCameraBlendController::setCamera)
        .Method("CameraResetBack", &MainCameraBlendController::CameraResetBack);
});
}  // namespace

}  // namespace game
