#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/navigation/NavGeometry.h"

namespace engine {

// Exact heights of the walkable input triangles. The navmesh stores heights rounded up to its
// voxel grid; positions reported to the game are moved onto the real surface with this.
class SurfaceSampler {
public:
    // Keeps the walkable, upward-facing triangles of the geometry (slopes up to maxSlope degrees).
    void Build(const NavGeometry& geometry, float maxSlope);
    void Clear();
    // Height of the surface under (x, z) nearest to approxY within window metres; approxY when none.
    float HeightNear(float x, float z, float approxY, float window) const;
    bool empty() const { return tris_.empty(); }

private:
    struct Tri {
        Vec3 a, b, c;
    };
    std::vector<Tri> tris_;
    std::vector<int> cellStart_, cellTris_;  // compact grid: triangles of cell i are [start[i], start[i+1])
    Vec2 origin_{0.0f};
    float cell_ = 1;
    int cols_ = 0, rows_ = 0;
};

}  // namespace engine
