/*
 * Moves the brake zone onto the player's position and rotation at every Update, once Start has
 * switched the zone on and found the player to follow.
 */
#include "game/enemies/SpeedControllerOfRobots.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"

namespace game {

using namespace engine;

void SpeedControllerOfRobots::Start() {
    if (GameObject* zone = BrakeZone.get()) zone->SetActive(true);
    // The player is looked up only here: if there is no game manager or player yet, an unset
    // Player stays unset and Update leaves the zone where it is.
    if (GameManager* gm = GameManager::Instance(); gm && gm->Player) Player.Reset(gm->Player->transform());
}

void SpeedControllerOfRobots::Update() {
    GameObject* zone = BrakeZone.get();
    Transform* p = Player.get();
    if (!zone || !p) return;
    zone->transform()->setPosition(p->position());
    zone->transform()->setRotation(p->rotation());
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "SpeedControllerOfRobots", [](engine::TypeRegistry& r) {
    r.Component<SpeedControllerOfRobots>("SpeedControllerOfRobots").Field("BrakeZone", &SpeedControllerOfRobots::BrakeZone);
});
}  // namespace

}  // namespace game
