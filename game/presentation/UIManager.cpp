#include "game/presentation/UIManager.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/missions/ActivityManager.h"
#include "game/player/ControllerInputManager.h"

namespace game {

using namespace engine;

UIManager* UIManager::Instance() {
    if (!_Instance && Engine::HasCurrent()) _Instance.Reset(Engine::Current().FindObjectOfType<UIManager>());
    return _Instance.get();
}

void UIManager::Awake() {
    if (!_Instance) _Instance.Reset(this);
}

void UIManager::TakeControl() {
    if (auto* gm = GameManager::Instance())
        if (gm->Controller) gm->Controller->CanControl = false;
}

void UIManager::MissionComplete(int coins) {
    if (MissionCompletePanel) MissionCompletePanel->SetActive(true);
    if (auto* am = ActivityManager::Instance()) am->NexActivityUnlock();
    LastReward = coins;
    TakeControl();
    Time::setTimeScale(0);
}

void UIManager::MissionFailed() {
    if (MissionFailedPanel) MissionFailedPanel->SetActive(true);
    TakeControl();
    Time::setTimeScale(0);
}

void UIManager::Restart() {
    Time::setTimeScale(1);
    SceneManager::LoadScene("Gameplay");
}

}  // namespace game
