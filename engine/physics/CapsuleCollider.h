#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule around center along one local axis. height is the total length including both
// hemispherical caps; a height below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
public:
    Vec3 center{0.0f};    // local, metres
    float radius = 0.5f;  // metres, positive
    float height = 2.0f;  // metres, not negative
    int direction = 1;    // 0 = X, 1 = Y, 2 = Z

    ColliderShape shape() const override;
};

}  // namespace engine
