#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PhysicsMaterial;
class Rigidbody;
}  // namespace engine

namespace game {

// The hero's fire ball: the first frame any collider on enemyLayerMask is within explosionRange,
// it pushes and hits them and is gone. An enemy without a damage receiver met first holds the
// ball there (it tries again every frame until that collider leaves the range).
class FireBall : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::GameObject> explosion;  // optional effect template, 2 s
    uint32_t enemyLayerMask = 0;
    float explosionRange = 0;                   // metres
    float explosionForce = 0;                   // push at the centre, falling off to 0 at explosionRange
    float bounciness = 0;                       // kept for designers; not used
    bool useGravity = false;                    // kept for designers; not used
    int32_t explosionDamage = 0;                // kept for designers; not used
    int32_t maxCollisions = 0;                  // kept for designers; not used
    float maxLifetime = 0;                      // kept for designers; not used
    bool explodeOnTouch = true;                 // kept for designers; not used

    // Run-time state.
    int32_t collisions = 0;
    std::shared_ptr<engine::PhysicsMaterial> physics_mat;

    void Update() override;

private:
    void ImpactEffect();
};

}  // namespace game
