#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Collider;
class Rigidbody;

// Where a ray met a collider.
struct RaycastHit {
    Vec3 point{0.0f};           // world, metres
    Vec3 normal{0, 1, 0};       // world, unit, facing the ray
    float distance = 0;         // metres from the ray's origin
    Ref<Collider> collider;
    Ref<Transform> transform;   // the hit body's transform, else the collider's
    Ref<Rigidbody> rigidbody;   // null for a static collider
    int triangleIndex = -1;     // MeshCollider: the triangle hit; -1 otherwise
};

}  // namespace engine
