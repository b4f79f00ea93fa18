#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// An oriented box around center, size metres along the object's local axes (times its scale).
class BoxCollider final : public Collider {
public:
    Vec3 center{0.0f};  // local, metres
    Vec3 size{1.0f};    // full edge lengths, metres; every axis must be positive

    ColliderShape shape() const override;
};

}  // namespace engine
