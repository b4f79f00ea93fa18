#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A static triangle mesh given by its own vertex and index arrays (local space). It never moves
// with a dynamic Rigidbody: it stays a static surface that follows its transform.
class MeshCollider final : public Collider {
public:
    std::vector<Vec3> vertices;  // local, metres
    std::vector<int> indices;    // three per triangle, into vertices

    // Replaces the triangles; use this (not the fields) once the collider is live, so the
    // physics world rebuilds the surface.
    void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newIndices);
    unsigned meshVersion() const { return version_; }

    ColliderShape shape() const override;

private:
    unsigned version_ = 0;
};

}  // namespace engine
