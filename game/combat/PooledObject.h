#pragma once
#include "engine/core/Component.h"

namespace game {

// Marks a copy made by a ProjectilePool: "destroying" it hides it for the pool to hand out again.
class PooledObject : public engine::Component {
public:
    // Run-time state.
    double expiresAt = 0;  // scaled game time at which the pool takes it back; 0 = never

    // Hides a pooled copy (the pool reuses it) or destroys any other object.
    static void Despawn(engine::GameObject* go);
};

}  // namespace game
