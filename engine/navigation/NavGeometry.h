#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Navmesh areas. Each walkable triangle carries one; agents and path queries pick the areas
// they may cross with a bit mask (bit i = area i).
namespace NavArea {
constexpr int kWalkable = 0;
constexpr int kNotWalkable = 1;  // solid but never walked on (roofs, props)
constexpr int kJump = 2;
constexpr int kCount = 16;       // areas 3..15 are free for the project
constexpr int kAllAreas = -1;
}  // namespace NavArea

// World-space triangle soup that a navmesh is baked from.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;        // three per triangle, into vertices
    std::vector<uint8_t> areas;      // one NavArea per triangle

    size_t triangleCount() const { return indices.size() / 3; }
    // Appends a mesh whose triangles all carry one area.
    void Append(const std::vector<Vec3>& verts, const std::vector<int>& tris, int area);
    // Appends an axis-aligned box (all six faces) with the given area on every face.
    void AppendBox(const Vec3& center, const Vec3& size, int area = NavArea::kWalkable);
    // An upward-facing quad from min to max corner at height y.
    void AppendQuad(const Vec3& min, const Vec3& max, int area = NavArea::kWalkable);
    // Triangles with bad indices or non-finite corners (they never reach the bake).
    size_t CountInvalid() const;
    // Drops those triangles; returns how many were dropped.
    size_t RemoveInvalid();
    bool empty() const { return indices.empty(); }
};

}  // namespace engine
