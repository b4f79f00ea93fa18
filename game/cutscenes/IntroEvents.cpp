/*
 * Ties a cut-scene's cameras and event lists to the enabled state of its component. The cameras
 * are switched before the list is invoked in both directions, so listeners already find them on at
 * the start and off at the end.
 */
#include "game/cutscenes/IntroEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

void IntroEvents::OnEnable() {
    if (Cameras) Cameras->SetActive(true);
    OnTimelineStart.Invoke();
}

void IntroEvents::OnDisable() {
    if (Cameras) Cameras->SetActive(false);
    OnTimelineEnd.Invoke();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "IntroEvents", [](engine::TypeRegistry& r) {
    r.Component<IntroEvents>("IntroEvents")
        .Field("Cameras", &IntroEvents::Cameras)
        .Field("OnTimelineStart", &IntroEvents::OnTimelineStart)
        .Field("OnTimelineEnd", &IntroEvents::OnTimelineEnd);
});
}  // namespace

}  // namespace game
