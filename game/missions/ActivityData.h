#pragma once
#include "engine/core/Ref.h"

namespace game {

class Activity;

// One row of the activity table: a level number and the mission root that plays it.
struct ActivityData {
    int LevelIndex = 0;
    engine::Ref<Activity> m_Activity;
};

}  // namespace game
