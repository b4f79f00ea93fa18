/*
 * Turns a button press by a flying hero into a pooled ball with a single impulse along the aim.
 * Update does the pool's upkeep and the input test, and Launch does the throw, so a caller that
 * uses Launch directly skips the flying test.
 */
#include "game/combat/FireBallLauncher.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"
#include "game/combat/FireBall.h"
#include "game/player/CharacterController.h"

namespace game {

using namespace engine;

void FireBallLauncher::Update() {
    // Runs outside the flying test, so balls already thrown still expire after the hero lands.
    pool.Expire();
    CharacterController* cc = character.get();
    if (cc && cc->Fly() && Input::GetButtonDown("ComboAttack")) Launch();
}

void FireBallLauncher::Launch() {
    Transform* from = hand ? hand.get() : transform();
    // Along the camera's view when there is one (what the crosshair shows), else the hero's facing.
    Vec3 dir = transform()->forward();
    if (Camera* cam = Camera::main()) dir = cam->transform()->forward();
    GameObject* ball = pool.Spawn(fireBall.get(), from->position(), math::LookRotation(dir), lifetime);
    if (!ball) return;
    // Normalizing leaves launchForce alone to set the strength. An impulse is divided by mass: 10
    // N·s on a 2 kg ball adds 5 m/s.
    if (auto* body = ball->GetComponent<Rigidbody>()) body->AddForce(math::SafeNormalize(dir) * launchForce, ForceMode::Impulse);
}

std::string FireBallLauncher::MissingSetUp() const {
    if (!fireBall) return "no fire ball template";
    // Relies on the test above, since it dereferences fireBall.
    if (!fireBall->GetComponent<Rigidbody>()) return "fire ball template '" + fireBall->transform()->Path() + "' has no Rigidbody";
    return {};
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "FireBallLauncher", [](engine::TypeRegistry& r) {
    r.Component<FireBallLauncher>("FireBallLauncher")
        .Field("fireBall", &FireBallLauncher::fireBall)
        .Field("hand", &FireBallLauncher::hand)
        .Field("character", &FireBallLauncher::character)
        .Field("launchForce", &FireBallLauncher::launchForce)
        .Field("lifetime", &FireBallLauncher::lifetime)
        .Check(&FireBallLauncher::MissingSetUp)
        .Method("Launch", &FireBallLauncher::Launch);
});
}  // namespace

}  // namespace game
