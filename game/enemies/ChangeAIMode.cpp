/*
 * Waits in a routine, then puts the vehicle's driver into chase mode and gives it the player as
 * target.
 */
#include "game/enemies/ChangeAIMode.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/VehicleAIDriver.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"

namespace game {

using namespace engine;

void ChangeAIMode::RoboAiSpawner() {
    // Cancels a wait still running, so the delay restarts: calls at 0 s and 1.5 s give one switch,
    // at 3.5 s.
    StopAllRoutines();
    StartRoutine(Switch());
}

Routine ChangeAIMode::Switch() {
    co_await WaitForSeconds{2.0f};
    auto* driver = GetComponent<VehicleAIDriver>();
    if (!driver) {
        Log::Warning("ChangeAIMode on '" + transform()->Path() + "': no VehicleAIDriver to switch");
        co_return;
    }
    driver->SetMode(int(VehicleAIMode::Chase));
    GameManager* gm = GameManager::Instance();
    // The player is read after the wait, so one set during those two seconds still counts; with
    // none, the target is null.
    driver->SetChaseTarget(gm && gm->Player ? gm->Player->gameObject() : nullptr);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ChangeAIMode", [](engine::TypeRegistry& r) {
    r.Component<ChangeAIMode>("ChangeAIMode").Method("RoboAiSpawner", &ChangeAIMode::RoboAiSpawner);
});
}  // namespace

}  // namespace game
