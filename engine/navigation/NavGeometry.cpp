/*
 * Collects triangles in three arrays that must stay in step: positions, three indices per triangle
 * and one area byte per triangle. The box and quad helpers only work out corners and winding, then
 * hand them to Append. Counting and removing bad triangles share the TriangleOk test.
 */
#include "engine/navigation/NavGeometry.h"

#include <cmath>

namespace engine {

void NavGeometry::Append(const std::vector<Vec3>& verts, const std::vector<int>& tris, int area) {
    const int base = int(vertices.size());
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    // An index outside verts becomes -1, because adding base could make it point at another mesh's
    // vertex and pass as valid. With 8 vertices stored, index 2 becomes 10.
    for (int i : tris) indices.push_back(i < 0 || i >= int(verts.size()) ? -1 : base + i);
    // Only the new entries get this area; resize leaves those of earlier triangles alone.
    areas.resize(indices.size() / 3, uint8_t(area));
}

void NavGeometry::AppendBox(const Vec3& c, const Vec3& size, int area) {
    const Vec3 h = size * 0.5f;
    std::vector<Vec3> v;
    // The bits of i pick the signs: corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        v.push_back(c + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Counter-clockwise seen from outside (y up, z forward).
    const std::vector<int> t = {
        2, 6, 7, 2, 7, 3,  // top
        0, 1, 5, 0, 5, 4,  // bottom
        0, 4, 6, 0, 6, 2,  // -x
        1, 3, 7, 1, 7, 5,  // +x
        0, 2, 3, 0, 3, 1,  // -z
        4, 5, 7, 4, 7, 6,  // +z
    };
    Append(v, t, area);
}

void NavGeometry::AppendQuad(const Vec3& mn, const Vec3& mx, int area) {
    const float y = mn.y;
    Append({{mn.x, y, mn.z}, {mx.x, y, mn.z}, {mx.x, y, mx.z}, {mn.x, y, mx.z}}, {0, 2, 1, 0, 3, 2}, area);
}

namespace {
bool Finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool TriangleOk(const std::vector<Vec3>& v, const int* i) {
    const int n = int(v.size());
    for (int k = 0; k < 3; ++k)
        if (i[k] < 0 || i[k] >= n || !Finite(v[size_t(i[k])])) return false;
    return true;
}
}  // namespace

size_t NavGeometry::CountInvalid() const {
    size_t bad = 0;
    for (size_t t = 0; t < triangleCount(); ++t) bad += !TriangleOk(vertices, &indices[t * 3]);
    return bad;
}

size_t NavGeometry::RemoveInvalid() {
    // Makes the arrays agree first: missing areas become walkable, and leftover indices that form
    // no full triangle are cut.
    areas.resize(indices.size() / 3, uint8_t(NavArea::kWalkable));
    indices.resize(areas.size() * 3);
    size_t w = 0, dropped = 0;
    for (size_t t = 0; t < areas.size(); ++t) {
        const int* i = &indices[t * 3];
        if (!TriangleOk(vertices, i)) {
            ++dropped;
            continue;
        }
        // w never passes t, so compacting in place overwrites no triangle still to be read.
        if (w != t) {
            for (int k = 0; k < 3; ++k) indices[w * 3 + size_t(k)] = i[k];
            areas[w] = areas[t];
        }
        ++w;
    }
    indices.resize(w * 3);
    areas.resize(w);
    return dropped;
}

}  // namespace engine
