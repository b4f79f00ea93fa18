/*
 * Copies the box's unscaled local values into a ColliderShape; ScaleShape applies scale.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.size = size;
    return s;
}

}  // namespace engine
