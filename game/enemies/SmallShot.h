#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PhysicsMaterial;
class Rigidbody;
}  // namespace engine

namespace game {

// A bouncing projectile that explodes after maxCollisions contacts (bullets not counted), when
// its lifetime runs out, or on touching the player: every damage receiver on enemyLayerMask
// within explosionRange takes one hit. It works pooled: each showing starts it afresh.
class SmallShot : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::GameObject> explosion;  // optional effect template, shown at each explosion
    uint32_t enemyLayerMask = 0;                 // what the blast reaches
    float bounciness = 0;                        // 0..1
    bool useGravity = false;
    int32_t explosionDamage = 0;                 // kept for designers; each receiver applies its own damage
    float explosionRange = 0;                    // blast radius, metres, at least 0
    float explosionForce = 0;                    // kept for designers; not used
    int32_t maxCollisions = 0;                   // contacts allowed before it explodes
    float maxLifetime = 0;                       // seconds from showing to exploding
    bool explodeOnTouch = true;                  // explode on touching the player

    // Run-time state.
    int32_t collisions = 0;
    float lifeLeft = 0;     // seconds; counts down from maxLifetime
    bool exploded = false;  // one blast per flight; hidden 0.05 s later
    std::shared_ptr<engine::PhysicsMaterial> physics_mat;

    void OnEnable() override;
    void Start() override { Setup(); }
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void Setup();
    void Explode();
    void Delay();  // takes the projectile away (back to its pool)
    std::string MissingSetUp() const;
};

}  // namespace game
