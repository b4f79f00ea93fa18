/*
 * Describes a sphere collider to the physics code as a plain shape record and registers its two
 * editable fields for reflection.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {

// Built afresh from the current fields on each call, in local units with no scale applied.
ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

namespace {
const TypeRegistrar registrar(kPhysicsTypes, "SphereCollider", [](TypeRegistry& r) {
    r.Component<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
});
}  // namespace

}  // namespace engine
