/*
 * Brackets a cut-scene with the enabling and disabling of its component. Enabling puts cameras,
 * other characters, the timeline manager and the player's mesh into cut-scene state, and disabling
 * undoes each of these. In both directions the event list is invoked last, so listeners run once
 * the switch is complete.
 */
#include "game/cutscenes/TimelineEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/cutscenes/TimelineHandler.h"
#include "game/cutscenes/TimelineManager.h"

namespace game {

using namespace engine;

namespace {
// Does nothing, and logs nothing, when the game manager or its mesh is absent.
void ShowPlayerMesh(bool show) {
    if (GameManager* gm = GameManager::Instance())
        if (gm->PlayerMesh) gm->PlayerMesh->SetActive(show);
}
}  // namespace

void TimelineEvents::OnEnable() {
    if (Cameras) Cameras->SetActive(true);
    // Empty slots in the list are skipped.
    for (auto& h : OtherCharacters)
        if (h) h->IsTimeLine(true);
    TimelineManager* tm = TimelineManager::Instance();
    if (tm) {
        tm->SkipButtonHandler(SkipAble);
        tm->isTimeLine(true);
    } else {
        Log::Error("TimelineEvents on '" + transform()->Path() + "': no TimelineManager in the scene; the player keeps control");
    }
    if (!ActivePlayer) ShowPlayerMesh(false);
    OnTimelineStart.Invoke();
}

void TimelineEvents::OnDisable() {
    if (Cameras) Cameras->SetActive(false);
    for (auto& h : OtherCharacters)
        if (h) h->IsTimeLine(false);
    // Uses the same ActivePlayer test as OnEnable, so the flag should not change while the
    // cut-scene is enabled, or the mesh could stay hidden.
    if (!ActivePlayer) ShowPlayerMesh(true);
    if (TimelineManager* tm = TimelineManager::Instance()) {
        // The skip button is withdrawn whatever SkipAble says.
        tm->SkipButtonHandler(false);
        tm->isTimeLine(false);
    }
    OnTimelineEnd.Invoke();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "TimelineEvents", [](engine::TypeRegistry& r) {
    r.Component<TimelineEvents>("TimelineEvents")
        .Field("SkipAble", &TimelineEvents::SkipAble)
        .Field("Cameras", &TimelineEvents::Cameras)
        .Field("OtherCharacters", &TimelineEvents::OtherCharacters)
        .Field("OnTimelineStart", &TimelineEvents::OnTimelineStart)
        .Field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd)
        .Field("ActivePlayer", &TimelineEvents::ActivePlayer);
});
}  // namespace

}  // namespace game
