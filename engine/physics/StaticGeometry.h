#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

// The world-space triangles of one static collider.
struct StaticShape {
    Ref<GameObject> object;
    int layer = 0;
    std::vector<Vec3> vertices;  // world, metres
    std::vector<int> indices;    // three per triangle; boxes, spheres and capsules wind outwards
};

// Every enabled, non-trigger collider on an active object on one of layerMask's layers that no
// non-kinematic Rigidbody moves: boxes exactly, spheres and capsules coarsely, meshes as they
// are, in hierarchy order. Works with or without an installed physics world; degenerate
// colliders are skipped (with their one warning).
std::vector<StaticShape> CollectStaticShapes(Engine& engine, uint32_t layerMask = ~0u);

}  // namespace engine
