/*
 * Passes the update method chosen on this component to the camera manager, which sets it on the
 * brain. The manager is looked up at each call, so no reference to it is kept here.
 */
#include "game/presentation/CameraUpdateChanger.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/presentation/CameraManager.h"

namespace game {

void CameraUpdateChanger::ChangeCameraUpdateMode() {
    CameraManager* cm = CameraManager::Instance();
    // Throws instead of returning quietly, so the failed switch is reported to the caller.
    if (!cm) throw engine::MissingReference("no CameraManager in the loaded scenes");
    cm->ChangeCameraUpdateMode(m_UpdateMethod);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "CameraUpdateChanger", [](engine::TypeRegistry& r) {
    r.Component<CameraUpdateChanger>("CameraUpdateChanger")
        .Field("m_UpdateMethod", &CameraUpdateChanger::m_UpdateMethod)
        .Method("ChangeCameraUpdateMode", &CameraUpdateChanger::ChangeCameraUpdateMode);
});
}  // namespace

}  // namespace game
