/*
 * Builds inward-facing planes from matrix rows, then rejects a sphere lying wholly behind one of
 * them.
 */
#pragma once
#include "engine/core/Math.h"

namespace engine {

// The six planes of a view-projection, for culling bounding spheres.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& viewProj) {
        // glm indexes by column; transposed, m[i] is a row.
        Mat4 m = glm::transpose(viewProj);
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        // Unit normals make Visible's dot product a distance comparable with r.
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool Visible(const Vec3& c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        // A sphere just outside a corner can still pass.
        return true;
    }
};

}  // namespace engine
