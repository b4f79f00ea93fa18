/*
 * Forwards the configured method to the camera manager, and throws when there is none rather than
 * ignoring the request.
 */
#include "game/presentation/CameraUpdateChanger.h"

#include "game/presentation/CameraManager.h"

namespace game {

void CameraUpdateChanger::ChangeCameraUpdateMode() {
    CameraManager* cm = CameraManager::Instance();
    if (!cm) throw engine::MissingReference("no CameraManager in the loaded scenes");
    cm->ChangeCameraUpdateMode(m_UpdateMethod);
}

}  // namespace game
