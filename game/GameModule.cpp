#include "game/GameModule.h"

#include "engine/content/Content.h"
#include "engine/core/Reflection.h"
#include "game/core/GameManager.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/EventTriggers.h"
#include "game/player/ControllerInputManager.h"
#include "game/presentation/UIManager.h"

namespace game {

using engine::TypeRegistry;

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterContentTypes();
    auto& r = TypeRegistry::Get();

    r.Component<GameManager>("GameManager")
        .Field("pickupContainer", &GameManager::pickupContainer)
        .Field("PlayerLookAtTarget", &GameManager::PlayerLookAtTarget)
        .Field("Player", &GameManager::Player)
        .Field("PlayerMesh", &GameManager::PlayerMesh)
        .Field("lookAtPos", &GameManager::lookAtPos)
        .Method("InitAllBehavior", &GameManager::InitAllBehavior)
        .Method("SetPlayerPosition", &GameManager::SetPlayerPosition)
        .Method("SetControlls", &GameManager::SetControlls)
        .Method("CustomFlyMode", &GameManager::CustomFlyMode)
        .Method("TimeScale", &GameManager::TimeScale)
        .Method("ResetGame", &GameManager::ResetGame)
        .Method("ShowAdds", &GameManager::ShowAdds)
        .Method("RewardedAds", &GameManager::RewardedAds);

    r.Component<ControllerInputManager>("ControllerInputManager").Field("CanControl", &ControllerInputManager::CanControl);

    r.Record<ActivityData>("ActivityData").Field("LevelIndex", &ActivityData::LevelIndex).Field("m_Activity", &ActivityData::m_Activity);
    r.Component<ActivityManager>("ActivityManager")
        .Field("Activity", &ActivityManager::Activity)
        .Field("currentActivity", &ActivityManager::currentActivity)
        .Method("NextActivity", &ActivityManager::NextActivity)
        .Method("Init", &ActivityManager::Init)
        .Method("CurrentActivityComplete", &ActivityManager::CurrentActivityComplete)
        .Method("CurrentActivityFailed", &ActivityManager::CurrentActivityFailed)
        .Method("Next", &ActivityManager::Next)
        .Method("NexActivityUnlock", &ActivityManager::NexActivityUnlock)
        .Method("timescale", &ActivityManager::timescale);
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
    r.Component<EventTriggers>("EventTriggers")
        .Field("OnAwakeEvent", &EventTriggers::OnAwakeEvent)
        .Field("OnEnableEvent", &EventTriggers::OnEnableEvent)
        .Field("OnStartEvent", &EventTriggers::OnStartEvent)
        .Field("OnDisableEvents", &EventTriggers::OnDisableEvents);

    r.Component<UIManager>("UIManager")
        .Field("MissionCompletePanel", &UIManager::MissionCompletePanel)
        .Field("MissionFailedPanel", &UIManager::MissionFailedPanel)
        .Method("MissionComplete", &UIManager::MissionComplete)
        .Method("MissionFailed", &UIManager::MissionFailed)
        .Method("Restart", &UIManager::Restart);
}

}  // namespace game
