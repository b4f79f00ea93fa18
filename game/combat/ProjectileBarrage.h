#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/ProjectilePool.h"

namespace game {

// Keeps a steady number of pooled projectiles in flight over an area (a stress or a show
// scene): each frame the copies whose flight ended are taken back and as many launched again,
// from random points `height` above the object within `halfExtent`, pushed sideways.
class ProjectileBarrage : public engine::Component {
public:
    engine::Ref<engine::GameObject> projectile;  // the template; hidden, with a Rigidbody
    int count = 50;                              // projectiles kept in flight
    float lifetime = 1;                          // seconds of game time a flight lasts at most
    float halfExtent = 20;                       // metres either side of the object, on x and z
    float height = 3;                            // metres above the object
    float impulse = 1;                           // N s, the push at launch (random on x and z)

    // Run-time state.
    ProjectilePool pool;

    void Update() override;
    size_t inFlight() const { return pool.inFlight(); }
};

}  // namespace game
