/*
 * Describes the sphere as an unscaled local ColliderShape, rebuilt on each call.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

}  // namespace engine
