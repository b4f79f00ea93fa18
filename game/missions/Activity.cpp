/*
 * Runs one mission from its start to its result, through event lists and the UI manager. Each
 * enabling goes through Init, which fetches the UI reference that both end paths use, so Init has
 * to come before completion or failure. The delayed completion waits and then joins the immediate
 * one.
 */
#include "game/missions/Activity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

void Activity::Awake() { gameObject()->SetActive(false); }

void Activity::OnEnable() {
    Init();
    StartRoutine(InitRoutine(OnInitDelayTimer));
}

// An empty PlayerInitPosition leaves the hero where he is.
void Activity::Init() {
    UI.Reset(UIManager::Instance());
    if (PlayerInitPosition) GameManager::Instance()->SetPlayerPosition(PlayerInitPosition.get());
}

// Repeats only the delayed OnInit, without Init. Called while the wait from OnEnable is still
// running, it adds a second one, and OnInit fires twice.
void Activity::OnActivityInit() { StartRoutine(InitRoutine(OnInitDelayTimer)); }

Routine Activity::InitRoutine(float delay) {
    co_await WaitForSeconds{delay};
    OnInit.Invoke();
}

void Activity::ActivityComplete(float delay) { StartRoutine(CompleteRoutine(delay)); }

Routine Activity::CompleteRoutine(float delay) {
    co_await WaitForSeconds{delay};
    // The overload without arguments, so this is no recursion.
    ActivityComplete();
}

void Activity::ActivityComplete() {
    // The UI is told first; the OnComplete listeners run after it.
    UI->MissionComplete(Cash);
    OnComplete.Invoke();
}

void Activity::ActivityFailed() {
    UI->MissionFailed();
    OnFailed.Invoke();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "Activity", [](engine::TypeRegistry& r) {
    r.Component<Activity>("Activity")
        .Field("PlayerInitPosition", &Activity::PlayerInitPosition)
        .Field("Cash", &Activity::Cash)
        .Field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
        .Field("OnInit", &Activity::OnInit)
        .Field("OnComplete", &Activity::OnComplete)
        .Field("OnFailed", &Activity::OnFailed)
        .Method("Init", &Activity::Init)
        .Method("OnActivityInit", &Activity::OnActivityInit)
        .Method("ActivityComplete", static_cast<void (Activity::*)()>(&Activity::ActivityComplete))
        .Method("ActivityComplete", static_cast<void (Activity::*)(float)>(&Activity::ActivityComplete))
        .Method("ActivityFailed", &Activity::ActivityFailed);
});
}  // namespace

}  // namespace game
