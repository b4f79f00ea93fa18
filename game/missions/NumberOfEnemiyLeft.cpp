#include "game/missions/NumberOfEnemiyLeft.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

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

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "NumberOfEnemiyLeft", [](engine::TypeRegistry& r) {
    r.Component<NumberOfEnemiyLeft>("NumberOfEnemiyLeft")
        .Field("NumberOfE", &NumberOfEnemiyLeft::NumberOfE)
        .Field("Complete", &NumberOfEnemiyLeft::Complete)
        .Method("NumberOfEnemies", &NumberOfEnemiyLeft::NumberOfEnemies)
        .Call<float>("CompleteLevel", [](NumberOfEnemiyLeft& n, float s) { n.StartRoutine(n.CompleteLevel(s)); });
});
}  // namespace

}  // namespace game
