#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Routine.h"

namespace game {

// Counts fallen enemies down to 0 and fires Complete 3 s of game time after the last one.
class NumberOfEnemiyLeft : public engine::Component {
public:
    int32_t NumberOfE = 0;          // how many enemies must fall
    static inline int32_t i = 0;    // enemies still standing; one count shared by every instance
    engine::EventList Complete;

    void Start() override;
    void NumberOfEnemies();  // one fallen enemy
    engine::Routine CompleteLevel(float i);
};

}  // namespace game
