#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/missions/ActivityData.h"

namespace game {

// Maps level indices to mission roots and starts the mission of the stored "Activity".
class ActivityManager : public engine::Component {
public:
    std::vector<ActivityData> Activity;  // any order; the first row of a level wins
    engine::Ref<game::Activity> currentActivity;

    // Only what registered itself at creation; never searched for.
    static ActivityManager* Instance() { return _Instance.get(); }

    void Awake() override;
    void NextActivity();
    void Init() { NextActivity(); }
    void CurrentActivityComplete();
    void CurrentActivityFailed();
    void Next();
    void NexActivityUnlock();
    void timescale(float t);

private:
    static inline engine::Ref<ActivityManager> _Instance;
};

}  // namespace game
