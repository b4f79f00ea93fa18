#pragma once
#include "engine/core/Component.h"

namespace game {

// The HUD and end-of-mission panels. This holds the mission-end contract the missions rely on
// (unlock, freeze, control off, panels shown); the HUD widgets come with the front end.
class UIManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> MissionCompletePanel;
    engine::Ref<engine::GameObject> MissionFailedPanel;
    int LastReward = 0;  // the coins the complete panel shows as "X<coins>"

    static UIManager* Instance();
    void Awake() override;

    void MissionComplete(int coins);
    void MissionFailed();
    void Restart();

private:
    void TakeControl();
    static inline engine::Ref<UIManager> _Instance;
};

}  // namespace game
