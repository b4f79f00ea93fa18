/*
 * Once, at Start, reads the stored character index and gives the camera that character's transform
 * as its look-at target, its follow target, or both.
 */
#include "game/cutscenes/TimelinePlayerSet.h"

#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Prefs.h"
#include "game/GameModule.h"
#include "game/frontend/PrefKeys.h"

namespace game {

using namespace engine;

void TimelinePlayerSet::Start() {
    const int index = Prefs::GetInt(PrefKeys::Character);
    // With three targets, 0 to 2 pass while -1 and 3 are refused; an empty slot counts as a bad
    // index too. The negative test comes before the casts to the unsigned size type.
    if (index < 0 || size_t(index) >= Targets.size() || !Targets[size_t(index)]) {
        Log::Error("TimelinePlayerSet on '" + transform()->Path() + "': the stored Character " + std::to_string(index) +
                   " is not one of its " + std::to_string(Targets.size()) + " targets; the camera keeps its own");
        return;
    }
    if (!Camera) return;
    Transform* t = Targets[size_t(index)]->transform();
    // The two flags are independent: one left false keeps whatever target the camera already has
    // for that role.
    if (LookAt) Camera->lookAt.Reset(t);
    if (Follow) Camera->follow.Reset(t);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "TimelinePlayerSet", [](engine::TypeRegistry& r) {
    r.Component<TimelinePlayerSet>("TimelinePlayerSet")
        .Field("Camera", &TimelinePlayerSet::Camera)
        .Field("Targets", &TimelinePlayerSet::Targets)
        .Field("LookAt", &TimelinePlayerSet::LookAt)
        .Field("Follow", &TimelinePlayerSet::Follow);
});
}  // namespace

}  // namespace game
