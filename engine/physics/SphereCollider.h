#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere around center; the object's largest axis scale scales the radius.
class SphereCollider final : public Collider {
public:
    Vec3 center{0.0f};    // local, metres
    float radius = 0.5f;  // metres, positive

    ColliderShape shape() const override;
};

}  // namespace engine
