#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The built-in shapes, sized like a unit cube at the origin (plane: 10 x 10 metres on XZ).
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };
// Round shapes come in detail levels: 0 full, higher ones with fewer triangles for small,
// distant copies.
constexpr int kPrimitiveDetailLevels = 3;
// Past those, coarser stand-ins drawn only into the shadow map, for casters a few texels across
// there (a shadow shows only the outline): levels kPrimitiveDetailLevels .. kShadowDetailLevels - 1.
// Their rings are sized so that each cross-section keeps the area of the round one, so the
// shadow keeps its size; they reach a little past the standard bounds.
constexpr int kShadowDetailLevels = 5;

// Triangle mesh on the CPU. The renderer uploads it once per (mesh, version) and shares it
// between every renderer showing it.
class Mesh {
public:
    struct Vertex {
        Vec3 position{0.0f};
        Vec3 normal{0, 1, 0};
        Vec2 uv{0.0f};
    };

    // Up to four bones moving a vertex: indices into the skinned renderer's bone list, weights
    // summing to 1 (unused slots weigh 0).
    struct SkinWeights {
        std::array<uint16_t, 4> joints{0, 0, 0, 0};
        Vec4 weights{1, 0, 0, 0};
    };

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
    std::vector<SkinWeights> skin;  // one per vertex for a skinned mesh; empty for a rigid one

    bool skinned() const { return !skin.empty() && skin.size() == vertices.size(); }
    // The highest joint index any vertex uses, +1 (0 for a rigid mesh): the bones it needs.
    int jointCount() const;

    // Bump after editing vertices or indices so the GPU copy is refreshed.
    void MarkChanged() { ++version_; }
    uint32_t version() const { return version_; }
    uint64_t id() const { return id_; }
    size_t triangleCount() const { return indices.size() / 3; }
    // Axis-aligned bounds of the vertices (zero box when empty); cached until MarkChanged.
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;

    // Shared, immutable instances of the built-in shapes; detail 0 .. kShadowDetailLevels - 1.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type, int detail = 0);
    static std::shared_ptr<Mesh> Build(PrimitiveType type, int detail = 0);

    Mesh();

private:
    void UpdateBounds() const;
    uint32_t version_ = 0;
    uint64_t id_;
    mutable Vec3 min_{0.0f}, max_{0.0f};
    mutable uint32_t boundsVersion_ = ~0u;
    mutable size_t boundsCount_ = 0;
};

const char* PrimitiveName(PrimitiveType type);

}  // namespace engine
