/*
 * Start fills the shared counter, each NumberOfEnemies call takes one off, and reaching 0 starts
 * the delayed Complete.
 */
#include "game/missions/NumberOfEnemiyLeft.h"

#include "engine/core/Log.h"

namespace game {

using namespace engine;

// This overwrites the count for all instances.
void NumberOfEnemiyLeft::Start() { i = NumberOfE; }

void NumberOfEnemiyLeft::NumberOfEnemies() {
    --i;
    Log::Info(std::to_string(i) + "Number of enemies");
    if (i <= 0) StartRoutine(CompleteLevel(3));
}

Routine NumberOfEnemiyLeft::CompleteLevel(float seconds) {
    co_await WaitForSeconds{seconds};
    Complete.Invoke();
}

}  // namespace game
