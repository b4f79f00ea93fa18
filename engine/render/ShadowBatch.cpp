/*
 * Turns small meshes into one world-space triangle list. Add takes the mesh's reduced shape from
 * ShapeOf, which rebuilds it only when the mesh is new or its version has changed, then transforms
 * the corners and keeps the triangles facing the light. Clear empties that list but leaves the
 * shape cache, so shapes carry over from batch to batch.
 */
#include "engine/render/ShadowBatch.h"

#include <cstring>

namespace engine {
namespace {
struct CornerKey {
    uint32_t bits[3];
    // Bitwise equality: positions merge only when they match exactly, with no tolerance.
    bool operator==(const CornerKey& o) const { return std::memcmp(bits, o.bits, sizeof(bits)) == 0; }
};
struct CornerHash {
    size_t operator()(const CornerKey& k) const {
        return (size_t(k.bits[0]) * 73856093u) ^ (size_t(k.bits[1]) * 19349663u) ^ (size_t(k.bits[2]) * 83492791u);
    }
};
CornerKey KeyOf(const Vec3& p) {
    CornerKey k;
    // +0.0 for -0.0, so that the two zeros are one corner.
    Vec3 q = p + Vec3(0.0f);
    std::memcpy(k.bits, &q, sizeof(k.bits));
    return k;
}
}  // namespace

void ShadowBatch::Clear() {
    positions_.clear();
    indices_.clear();
}

const ShadowBatch::Shape& ShadowBatch::ShapeOf(const std::shared_ptr<const Mesh>& mesh) {
    Shape& s = shapes_[mesh->id()];
    // A new map entry holds an empty weak_ptr, which counts as expired, so it falls through and is
    // built.
    if (!s.source.expired() && s.version == mesh->version()) return s;
    s = Shape{};
    s.source = mesh;
    s.version = mesh->version();
    // Vertices that differ only in normal or texture coordinate are one corner to the light.
    std::unordered_map<CornerKey, uint32_t, CornerHash> cornerOf;
    // Mesh vertex to corner: a cube with 24 vertices, four per face, ends with 8 corners.
    std::vector<uint32_t> remap(mesh->vertices.size());
    for (size_t v = 0; v < mesh->vertices.size(); ++v) {
        auto [it, added] = cornerOf.emplace(KeyOf(mesh->vertices[v].position), uint32_t(s.corners.size()));
        if (added) s.corners.push_back(mesh->vertices[v].position);
        remap[v] = it->second;
    }
    s.indices.reserve(mesh->indices.size());
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        uint32_t a = remap[mesh->indices[t]], b = remap[mesh->indices[t + 1]], c = remap[mesh->indices[t + 2]];
        if (a == b || b == c || a == c) continue;  // covers no texel
        s.indices.insert(s.indices.end(), {a, b, c});
    }
    return s;
}

void ShadowBatch::Add(const std::shared_ptr<const Mesh>& mesh, const Mat4& model, const Vec3& towardLight) {
    const Shape& s = ShapeOf(mesh);
    // Shape indices start at 0 for each copy: with 8 positions already stored, corner 3 becomes
    // index 11.
    auto base = uint32_t(positions_.size());
    for (const Vec3& c : s.corners) positions_.push_back(Vec3(model * Vec4(c, 1.0f)));
    bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    for (size_t t = 0; t < s.indices.size(); t += 3) {
        uint32_t a = base + s.indices[t], b = base + s.indices[t + 1], c = base + s.indices[t + 2];
        // A negative determinant reverses the winding, which would turn the normal tested below
        // inward.
        if (mirrored) std::swap(b, c);
        const Vec3 &pa = positions_[a], &pb = positions_[b], &pc = positions_[c];
        // Only the sign counts, so towardLight need not be unit length.
        if (glm::dot(glm::cross(pb - pa, pc - pa), towardLight) <= 0.0f) continue;
        indices_.insert(indices_.end(), {a, b, c});
    }
}

void ShadowBatch::EvictDeadShapes() {
    for (auto it = shapes_.begin(); it != shapes_.end();)
        it = it->second.source.expired() ? shapes_.erase(it) : std::next(it);
}

}  // namespace engine
