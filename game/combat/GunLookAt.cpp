/*
 * Turns the object toward the game manager's aim point every frame. The point is looked up anew
 * each time, so one that is set or replaced during play takes effect at once.
 */
#include "game/combat/GunLookAt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"

namespace game {

using namespace engine;

void GunLookAt::Start() {
    GameManager* gm = GameManager::Instance();
    // Warns here because Update meets the same condition every frame and would flood the log.
    if (!gm || !gm->lookAtPos) {
        Log::Warning(transform()->Path() + ": GunLookAt has no aim point (the game manager's lookAtPos is not set)");
    }
}

void GunLookAt::Update() {
    GameManager* gm = GameManager::Instance();
    Transform* target = gm ? gm->lookAtPos.get() : nullptr;
    if (!target) return;  // said at the first frame
    transform()->LookAt(target->position());
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "GunLookAt",
                                      [](engine::TypeRegistry& r) { r.Component<GunLookAt>("GunLookAt"); });
}  // namespace

}  // namespace game
