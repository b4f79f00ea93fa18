/*
 * Describes the box by its designer values and registers them for reflection next to the fields of
 * Collider.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {

// Center and size are passed on unscaled and unchecked; ScaleShape applies the object's scale and
// DegenerateReason rejects sizes that are not positive.
ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.size = size;
    return s;
}

namespace {
const TypeRegistrar registrar(kPhysicsTypes, "BoxCollider", [](TypeRegistry& r) {
    r.Component<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
});
}  // namespace

}  // namespace engine
