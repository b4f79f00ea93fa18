#include "game/missions/Stars_Handler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void Stars_Handler::OnEnable() {
    StartRoutine(StarRoutine());
    // A routine cut off by the last hide never cleared the flag: start afresh on every open.
    isPerformingAction = false;
}

void Stars_Handler::OnDisable() {
    for (auto* s : {&star1, &star2, &star3})
        if (*s) (*s)->SetActive(false);
}

void Stars_Handler::Update() {
    if (!isPerformingAction) StartRoutine(TimeScaleRoutine());
}

Routine Stars_Handler::StarRoutine() {
    co_await WaitForSeconds{0.4f};
    if (star1) star1->SetActive(true);
    co_await WaitForSeconds{0.3f};
    if (star2) star2->SetActive(true);
    co_await WaitForSeconds{0.3f};
    if (star3) star3->SetActive(true);
}

Routine Stars_Handler::TimeScaleRoutine() {
    isPerformingAction = true;
    // Measured in real time, so the two-second span does not stretch or stall with the time scale
    // being written here.
    double start = Time::realtimeAsDouble();
    while (Time::realtimeAsDouble() - start < 2.0) {
        Log::Info("Performing action...");
        Time::setTimeScale(1);
        co_await NextFrame{};
    }
    isPerformingAction = false;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "Stars_Handler", [](engine::TypeRegistry& r) {
    r.Component<Stars_Handler>("Stars_Handler")
        .Field("star1", &Stars_Handler::star1)
        .Field("star2", &Stars_Handler::star2)
        .Field("star3", &Stars_Handler::star3);
});
}  // namespace

}  // namespace game
