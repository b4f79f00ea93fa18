#include "engine/physics/MeshCollider.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newIndices) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    ++version_;
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Mesh;
    s.vertices = &vertices;
    s.indices = &indices;
    // Content fills the arrays before the collider goes live; count them in so a resize by
    // code is noticed even without SetMesh.
    s.version = version_ * 2654435761u + unsigned(vertices.size()) * 31u + unsigned(indices.size());
    return s;
}

namespace {
const TypeRegistrar registrar(kPhysicsTypes, "MeshCollider", [](TypeRegistry& r) {
    r.Component<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Field("vertices", &MeshCollider::vertices)
        .Field("indices", &MeshCollider::indices);
});
}  // namespace

}  // namespace engine
