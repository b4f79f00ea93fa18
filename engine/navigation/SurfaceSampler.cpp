/*
 * Answers height queries against the source triangles through a uniform grid laid over the xz
 * plane. Build keeps the triangles that are walkable and not too steep, then packs the triangle
 * numbers of all cells into one array, with cellStart_ marking where each cell begins. HeightNear
 * looks at a single cell and picks the surface closest to the expected height. Build replaces the
 * earlier contents, so it must not overlap with queries.
 */
#include "engine/navigation/SurfaceSampler.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr int kMaxCellsPerSide = 512;
constexpr float kMinCell = 2.0f;  // metres
}  // namespace

void SurfaceSampler::Clear() {
    tris_.clear();
    cellStart_.clear();
    cellTris_.clear();
    cols_ = rows_ = 0;
}

void SurfaceSampler::Build(const NavGeometry& g, float maxSlope) {
    Clear();
    // Compares slopes through the unit normal's y: a limit of 60 degrees gives cos 60 = 0.5, less
    // a small tolerance for rounding. Triangles wound to face downwards have a negative y and are
    // dropped too.
    const float minNormalY = std::cos(std::clamp(maxSlope, 0.0f, 90.0f) * math::kDeg2Rad) - 1e-4f;
    const int nverts = int(g.vertices.size());
    Vec2 mn(INFINITY), mx(-INFINITY);
    for (size_t t = 0; t < g.triangleCount() && t < g.areas.size(); ++t) {
        if (g.areas[t] == NavArea::kNotWalkable) continue;
        const int* i = &g.indices[t * 3];
        if (i[0] < 0 || i[1] < 0 || i[2] < 0 || i[0] >= nverts || i[1] >= nverts || i[2] >= nverts) continue;
        Tri tri{g.vertices[size_t(i[0])], g.vertices[size_t(i[1])], g.vertices[size_t(i[2])]};
        const Vec3 n = glm::cross(tri.b - tri.a, tri.c - tri.a);
        const float len = glm::length(n);
        // Written as a negated comparison so that a NaN length is rejected along with degenerate
        // triangles.
        if (!(len > 1e-12f) || !std::isfinite(len) || n.y / len < minNormalY) continue;
        tris_.push_back(tri);
        for (const Vec3& v : {tri.a, tri.b, tri.c}) {
            mn = glm::min(mn, Vec2(v.x, v.z));
            mx = glm::max(mx, Vec2(v.x, v.z));
        }
    }
    if (tris_.empty()) return;
    origin_ = mn;
    const float extent = std::max(mx.x - mn.x, mx.y - mn.y);
    // An extent of 2048 gives cells of 4, while 100 would give about 0.2 and is raised to 2. The
    // extra column and row below hold points exactly on the far edge: 2048 / 4 is index 512, which
    // needs 513 columns.
    cell_ = std::max(kMinCell, extent / float(kMaxCellsPerSide));
    cols_ = std::max(1, int(std::ceil((mx.x - mn.x) / cell_)) + 1);
    rows_ = std::max(1, int(std::ceil((mx.y - mn.y) / cell_)) + 1);

    auto range = [&](const Tri& t, int& x0, int& x1, int& z0, int& z1) {
        const float ax = std::min({t.a.x, t.b.x, t.c.x}), bx = std::max({t.a.x, t.b.x, t.c.x});
        const float az = std::min({t.a.z, t.b.z, t.c.z}), bz = std::max({t.a.z, t.b.z, t.c.z});
        x0 = std::clamp(int((ax - origin_.x) / cell_), 0, cols_ - 1);
        x1 = std::clamp(int((bx - origin_.x) / cell_), 0, cols_ - 1);
        z0 = std::clamp(int((az - origin_.y) / cell_), 0, rows_ - 1);
        z1 = std::clamp(int((bz - origin_.y) / cell_), 0, rows_ - 1);
    };
    // Counts go one slot late so that the running sum turns them into start offsets: cells with 2,
    // 0 and 3 triangles become 0, 2, 2, 5.
    cellStart_.assign(size_t(cols_) * size_t(rows_) + 1, 0);
    for (const Tri& t : tris_) {
        int x0, x1, z0, z1;
        range(t, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++cellStart_[size_t(z * cols_ + x) + 1];
    }
    for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
    cellTris_.resize(size_t(cellStart_.back()));
    // A copy serves as the write cursor of each cell, leaving cellStart_ intact for queries.
    std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t k = 0; k < tris_.size(); ++k) {
        int x0, x1, z0, z1;
        range(tris_[k], x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) cellTris_[size_t(fill[size_t(z * cols_ + x)]++)] = int(k);
    }
}

float SurfaceSampler::HeightNear(float x, float z, float approxY, float window) const {
    if (tris_.empty()) return approxY;
    // Floor rather than truncation, so a point just below the origin gives -1 and is rejected
    // instead of landing in cell 0.
    const int cx = int(std::floor((x - origin_.x) / cell_)), cz = int(std::floor((z - origin_.y) / cell_));
    if (cx < 0 || cz < 0 || cx >= cols_ || cz >= rows_) return approxY;
    const size_t cell = size_t(cz * cols_ + cx);
    float best = approxY, bestD = window;
    bool found = false;
    for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        const Tri& t = tris_[size_t(cellTris_[size_t(k)])];
        // Barycentric coordinates in the xz plane, with a little slack for points on edges.
        const float d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
        // Seen from above, a vertical triangle collapses to a line and has no single height.
        if (std::fabs(d) < 1e-12f) continue;
        const float u = ((t.b.z - t.c.z) * (x - t.c.x) + (t.c.x - t.b.x) * (z - t.c.z)) / d;
        const float v = ((t.c.z - t.a.z) * (x - t.c.x) + (t.a.x - t.c.x) * (z - t.c.z)) / d;
        const float w = 1 - u - v;
        constexpr float kSlack = -1e-4f;
        if (u < kSlack || v < kSlack || w < kSlack) continue;
        const float y = u * t.a.y + v * t.b.y + w * t.c.y;
        const float dist = std::fabs(y - approxY);
        // The first hit may lie exactly at the window's edge; later ones must be strictly closer.
        // With approxY 5 and window 1, surfaces at 6 and 4.5 give 4.5.
        if (dist <= bestD && (!found || dist < bestD)) {
            best = y;
            bestD = dist;
            found = true;
        }
    }
    // Without a hit this is still approxY, so the caller cannot tell a miss from a surface at that
    // height.
    return best;
}

}  // namespace engine
