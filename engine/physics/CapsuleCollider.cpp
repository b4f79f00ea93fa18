/*
 * Describes the capsule by its designer values and registers them for reflection next to the
 * fields of Collider.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {

// height stays the total length, caps included: radius 0.5 and height 2 mean a straight part of 1
// m. Scale and the minimum length are left to ScaleShape.
ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

namespace {
const TypeRegistrar registrar(kPhysicsTypes, "CapsuleCollider", [](TypeRegistry& r) {
    r.Component<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
});
}  // namespace

}  // namespace engine
