#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

// Small shadow casters for one draw: each copy's corners moved into world space on the CPU. The
// software rasteriser pays a couple of microseconds of set-up for every instance it draws, the
// time of a few hundred corner transforms here, so small shapes are far cheaper this way.
class ShadowBatch {
public:
    // Meshes with more vertices than this are drawn instanced instead.
    static constexpr size_t kMaxVertices = 256;

    static bool Fits(const Mesh& mesh) { return !mesh.indices.empty() && mesh.vertices.size() <= kMaxVertices; }

    void Clear();
    // Appends the triangles of one copy of mesh placed by model that face towardLight (the way
    // back to a directional light): the ones the shadow pass would cull are left out here, where
    // leaving them out costs a dot product instead of the rasteriser's set-up. Winding stays
    // outward under a mirroring placement (negative scale).
    void Add(const std::shared_ptr<const Mesh>& mesh, const Mat4& model, const Vec3& towardLight);

    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<uint32_t>& indices() const { return indices_; }  // three per triangle
    size_t triangleCount() const { return indices_.size() / 3; }

    // Forgets the shapes of meshes that no longer exist.
    void EvictDeadShapes();

private:
    // A mesh reduced to what a shadow needs: its distinct corners and the triangles between them.
    struct Shape {
        std::weak_ptr<const Mesh> source;
        uint32_t version = 0;
        std::vector<Vec3> corners;
        std::vector<uint32_t> indices;
    };
    const Shape& ShapeOf(const std::shared_ptr<const Mesh>& mesh);

    std::unordered_map<uint64_t, Shape> shapes_;  // by mesh id
    std::vector<Vec3> positions_;
    std::vector<uint32_t> indices_;
};

}  // namespace engine
