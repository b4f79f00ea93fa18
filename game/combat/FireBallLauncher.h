#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/ProjectilePool.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class CharacterController;

// Throws the hero's fire balls: while the hero flies, each "ComboAttack" press (the HUD's FIRE
// button, the left mouse button, pad X) launches a pooled fireBall from the hand along the
// camera's aim; Launch may also be bound to event lists.
class FireBallLauncher : public engine::Component {
public:
    engine::Ref<engine::GameObject> fireBall;         // template; must carry a Rigidbody and a FireBall
    engine::Ref<engine::Transform> hand;              // where balls leave; the object itself when unset
    engine::Ref<CharacterController> character;       // only a flying hero throws on the button
    float launchForce = 0;                            // impulse, N·s
    float lifetime = 4;                               // seconds before a ball that met nothing returns to the pool

    // Run-time state.
    ProjectilePool pool;

    void Update() override;
    void Launch();
    std::string MissingSetUp() const;
};

}  // namespace game
