#pragma once
// The geometry of one collider, independent of the physics backend: what the world builds its
// shapes from and what navigation tessellates.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// A collider's shape in its object's local frame, before the object's scale.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0.0f};       // local offset of the shape's centre (box, sphere, capsule)
    Vec3 size{1.0f};         // box: full edge lengths, metres
    float radius = 0.5f;     // sphere and capsule, metres
    float height = 2.0f;     // capsule: total length including both caps, metres
    int direction = 1;       // capsule axis: 0 = X, 1 = Y, 2 = Z
    const std::vector<Vec3>* vertices = nullptr;  // mesh: local vertices
    const std::vector<int>* indices = nullptr;    // mesh: three per triangle
    unsigned version = 0;    // mesh: bumped when its triangles change
};

// The shape with the object's scale applied, in metres, still in the object's rotated frame.
// Box/sphere/capsule scale the way designers expect: a sphere takes the largest axis scale, a
// capsule's radius the largest of its two cross axes; the capsule is never shorter than a sphere.
struct ScaledShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 offset{0.0f};       // centre offset in the object's rotated frame (scale applied)
    Vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;     // sphere, capsule
    float halfHeight = 0.0f; // capsule: half the length of the straight part between the caps
    int direction = 1;       // capsule axis
    std::vector<Vec3> vertices;  // mesh, scaled (offset stays zero)
    std::vector<int> indices;

    bool operator==(const ScaledShape&) const = default;
};

ScaledShape ScaleShape(const ColliderShape& shape, const Vec3& lossyScale);

// Why this shape cannot be built ("its size (0, 1, 1) is not positive"), or "" when it is sound.
// Checks the designer values, the scale and the object's world pose for zero, negative and NaN.
std::string DegenerateReason(const ColliderShape& shape, const Vec3& lossyScale, const Vec3& worldPosition,
                             const Quat& worldRotation);

// Coarse triangles of the scaled shape placed at an object's world pose, appended to
// vertices/indices. Boxes, spheres and capsules are wound so that cross(b - a, c - a) of every
// triangle (a, b, c) points out of the shape; meshes keep their own triangles.
void TessellateShape(const ScaledShape& shape, const Vec3& position, const Quat& rotation, std::vector<Vec3>& vertices,
                     std::vector<int>& indices);

}  // namespace engine
