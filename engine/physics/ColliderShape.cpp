/*
 * Turns a collider's local description into scaled geometry and then into world-space triangles.
 * DegenerateReason checks the raw shape, scale and pose; ScaleShape and TessellateShape do not
 * repeat those checks, so run it first on untrusted values. ScaleShape produces the ScaledShape
 * that TessellateShape takes, with scale already applied, so only rotation and position remain.
 * Tessellation appends through a Builder to the caller's lists, which lets several shapes share
 * one pair of lists.
 */
#include "engine/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(const Quat& q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }

std::string Num(float v) {
    char buf[32];
    // Two decimals, so a tiny negative such as -0.001 prints as "-0.00"; snprintf cuts a number
    // too long for the buffer.
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    return buf;
}

// Maps a capsule's local frame (axis along Y) onto its direction axis.
Vec3 AlongAxis(const Vec3& p, int direction) {
    switch (direction) {
        // Both remaps are cyclic shifts, which are rotations and not mirrors: (0, 1, 0) becomes
        // (1, 0, 0) here and (0, 0, 1) for direction 2.
        case 0: return {p.y, p.z, p.x};
        case 2: return {p.z, p.x, p.y};
        default: return p;
    }
}

// Appends vertices and triangles to lists it only refers to, so the pose and both lists must
// outlive it. Indices count from the start of the whole list, including what earlier shapes put
// there.
struct Builder {
    const Vec3& position;
    const Quat& rotation;
    std::vector<Vec3>& vertices;
    std::vector<int>& indices;

    int Add(const Vec3& local) {
        vertices.push_back(position + rotation * local);
        return int(vertices.size()) - 1;
    }
    // Adds (a, b, c), flipped if needed so that its normal points along outward (world space).
    void Triangle(int a, int b, int c, const Vec3& outwardLocal) {
        const Vec3& pa = vertices[size_t(a)];
        // The normal comes from world-space vertices, so the local outward direction must be
        // rotated before the two are compared. Swapping b and c reverses the normal.
        Vec3 n = glm::cross(vertices[size_t(b)] - pa, vertices[size_t(c)] - pa);
        if (glm::dot(n, rotation * outwardLocal) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
};

// A capsule of straight half-length halfHeight along local Y; halfHeight 0 gives a sphere.
void RoundShape(Builder& b, const Vec3& offset, float radius, float halfHeight, int direction) {
    constexpr int kSegments = 8;  // around the axis
    constexpr int kCapRings = 2;  // latitude bands per cap
    // Rings run from top to bottom, excluding the poles: three for a sphere, four for a capsule
    // with a straight part. The stitching below relies on this order.
    std::vector<std::vector<int>> rings;
    std::vector<float> ringCentre;  // y of the axis point each ring is measured from
    int top = b.Add(offset + AlongAxis({0, halfHeight + radius, 0}, direction));
    for (int cap = 0; cap < 2; ++cap) {
        float cy = cap == 0 ? halfHeight : -halfHeight;
        for (int r = 0; r < kCapRings; ++r) {
            // cap 0: latitudes from near the top pole down to the equator; cap 1 mirrors it
            int k = cap == 0 ? r + 1 : kCapRings - r;
            // With two bands, k is 1 then 2 for the top cap, giving 45 and 90 degrees from the
            // pole, and 2 then 1 for the bottom cap. At radius 1 the 45 degree ring has height and
            // ring radius of about 0.71.
            float lat = float(k) / float(kCapRings) * (math::kPi / 2);
            float y = std::cos(lat) * radius * (cap == 0 ? 1.0f : -1.0f);
            if (cap == 1 && r == 0) {
                // With no straight part, the top cap's last ring already is this equator; a second
                // one would add a band of zero-area triangles.
                if (halfHeight <= 0) continue;  // a sphere shares one equator
                y = 0;
            }
            float rr = std::sin(lat) * radius;
            std::vector<int> ring;
            for (int s = 0; s < kSegments; ++s) {
                float a = float(s) / float(kSegments) * 2 * math::kPi;
                ring.push_back(b.Add(offset + AlongAxis({rr * std::cos(a), cy + y, rr * std::sin(a)}, direction)));
            }
            rings.push_back(std::move(ring));
            ringCentre.push_back(cy);
        }
    }
    int bottom = b.Add(offset + AlongAxis({0, -halfHeight - radius, 0}, direction));
    auto outward = [&](int i0, int i1, int i2) {
        Vec3 c = (b.vertices[size_t(i0)] + b.vertices[size_t(i1)] + b.vertices[size_t(i2)]) / 3.0f;
        // Undoes the world pose to get the triangle's centroid relative to the shape's centre.
        Vec3 local = glm::inverse(b.rotation) * (c - b.position) - offset;
        Vec3 axial = AlongAxis({0, 1, 0}, direction);
        // The nearest point on the capsule's inner segment is the reference: caps point away from
        // their own centre and the straight part points away from the axis. For a sphere t is 0,
        // the centre.
        float t = std::clamp(glm::dot(local, axial), -halfHeight, halfHeight);
        return local - axial * t;
    };
    for (int s = 0; s < kSegments; ++s) {
        // The last segment wraps back to the first vertex, closing the ring.
        int n = (s + 1) % kSegments;
        auto& first = rings.front();
        b.Triangle(top, first[size_t(s)], first[size_t(n)], outward(top, first[size_t(s)], first[size_t(n)]));
        auto& last = rings.back();
        b.Triangle(bottom, last[size_t(n)], last[size_t(s)], outward(bottom, last[size_t(n)], last[size_t(s)]));
        // Each pair of neighbouring rings forms a band of quads, split into two triangles per
        // segment. A sphere ends up with 48 triangles, a capsule with a straight part 64.
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            int a = rings[r][size_t(s)], c = rings[r][size_t(n)];
            int d = rings[r + 1][size_t(s)], e = rings[r + 1][size_t(n)];
            b.Triangle(a, d, c, outward(a, d, c));
            b.Triangle(c, d, e, outward(c, d, e));
        }
    }
}

}  // namespace

ScaledShape ScaleShape(const ColliderShape& shape, const Vec3& lossyScale) {
    Vec3 s = glm::abs(lossyScale);
    ScaledShape out;
    out.kind = shape.kind;
    // The signed scale is used here, so a mirrored object moves the centre to the other side,
    // while the sizes below use absolute values.
    out.offset = shape.center * lossyScale;
    switch (shape.kind) {
        case ShapeKind::Box: out.halfExtents = glm::abs(shape.size * s) * 0.5f; break;
        case ShapeKind::Sphere: out.radius = shape.radius * std::max({s.x, s.y, s.z}); break;
        case ShapeKind::Capsule: {
            // Keeps the axis lookups within the three components even if the direction is out of
            // range.
            int d = std::clamp(shape.direction, 0, 2);
            float axial = s[d];
            float cross = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
            out.direction = d;
            out.radius = shape.radius * cross;
            // Total half-length minus the cap. Radius 0.5, height 2, direction 1 and scale (1, 2,
            // 3) give radius 1.5 and half height 2 - 1.5 = 0.5; with Y scale 1 the difference is
            // -0.5, so it becomes 0 and the shape is a sphere.
            out.halfHeight = std::max(0.0f, shape.height * axial * 0.5f - out.radius);
            break;
        }
        case ShapeKind::Mesh:
            // A mesh ignores the shape's center; its vertices carry their full position.
            out.offset = Vec3(0.0f);
            if (shape.vertices) {
                out.vertices.reserve(shape.vertices->size());
                for (const Vec3& v : *shape.vertices) out.vertices.push_back(v * lossyScale);
            }
            if (shape.indices) out.indices = *shape.indices;
            break;
    }
    return out;
}

std::string DegenerateReason(const ColliderShape& shape, const Vec3& lossyScale, const Vec3& worldPosition,
                             const Quat& worldRotation) {
    if (!Finite(worldPosition)) return "its position is not a number";
    if (!Finite(worldRotation)) return "its rotation is not a number";
    // A negative scale passes, since it only mirrors the shape; a zero axis would flatten it.
    if (!Finite(lossyScale) || lossyScale.x == 0 || lossyScale.y == 0 || lossyScale.z == 0)
        return "its scale " + math::ToString(lossyScale) + " has a zero or non-numeric axis";
    if (!Finite(shape.center)) return "its center is not a number";
    switch (shape.kind) {
        case ShapeKind::Box:
            if (!Finite(shape.size) || !(shape.size.x > 0 && shape.size.y > 0 && shape.size.z > 0))
                return "its size " + math::ToString(shape.size) + " is not positive";
            break;
        case ShapeKind::Sphere:
            // Written as !(radius > 0) because comparisons with NaN are false, so NaN is caught
            // too; Finite then rejects infinity.
            if (!(shape.radius > 0) || !Finite(shape.radius)) return "its radius " + Num(shape.radius) + " is not positive";
            break;
        case ShapeKind::Capsule:
            if (!(shape.radius > 0) || !Finite(shape.radius)) return "its radius " + Num(shape.radius) + " is not positive";
            // Zero height is allowed, as ScaleShape turns it into a sphere.
            if (!(shape.height >= 0) || !Finite(shape.height)) return "its height " + Num(shape.height) + " is negative";
            if (shape.direction < 0 || shape.direction > 2)
                return "its direction " + std::to_string(shape.direction) + " is not 0 (X), 1 (Y) or 2 (Z)";
            break;
        case ShapeKind::Mesh: {
            // Null lists count as empty, so the loops below can dereference both pointers.
            size_t nv = shape.vertices ? shape.vertices->size() : 0;
            size_t ni = shape.indices ? shape.indices->size() : 0;
            if (nv == 0 || ni == 0) return "it has no triangles";
            if (ni % 3 != 0) return "its " + std::to_string(ni) + " indices are not a whole number of triangles";
            for (const Vec3& v : *shape.vertices)
                if (!Finite(v)) return "a vertex is not a number";
            for (int i : *shape.indices)
                if (i < 0 || size_t(i) >= nv)
                    return "index " + std::to_string(i) + " is outside its " + std::to_string(nv) + " vertices";
            break;
        }
    }
    return {};
}

void TessellateShape(const ScaledShape& shape, const Vec3& position, const Quat& rotation, std::vector<Vec3>& vertices,
                     std::vector<int>& indices) {
    Builder b{position, rotation, vertices, indices};
    switch (shape.kind) {
        case ShapeKind::Box: {
            const Vec3& h = shape.halfExtents;
            int c[8];
            // Bits 0, 1 and 2 of i choose the positive side in x, y and z: corner 5 is (+x, -y,
            // +z).
            for (int i = 0; i < 8; ++i)
                c[i] = b.Add(shape.offset + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
            // Each face: the four corners whose bit `axis` equals `side`.
            for (int axis = 0; axis < 3; ++axis)
                for (int side = 0; side < 2; ++side) {
                    // For axis 0 and side 1, q becomes corners 1, 3, 5, 7, and the face is split
                    // into (1, 3, 7) and (1, 7, 5).
                    int q[4], n = 0;
                    for (int i = 0; i < 8; ++i)
                        if (((i >> axis) & 1) == side) q[n++] = c[i];
                    Vec3 out(0.0f);
                    out[axis] = side ? 1.0f : -1.0f;
                    // q holds the face corners in bit order: 0-1-3-2 walks its rim
                    b.Triangle(q[0], q[1], q[3], out);
                    b.Triangle(q[0], q[3], q[2], out);
                }
            break;
        }
        case ShapeKind::Sphere: RoundShape(b, shape.offset, shape.radius, 0.0f, 1); break;
        case ShapeKind::Capsule: RoundShape(b, shape.offset, shape.radius, shape.halfHeight, shape.direction); break;
        case ShapeKind::Mesh: {
            // Must be read before vertices are added: mesh indices start at 0, so with 8 vertices
            // already in the list, index 2 becomes 10.
            int base = int(vertices.size());
            for (const Vec3& v : shape.vertices) b.Add(v);
            for (int i : shape.indices) indices.push_back(base + i);
            break;
        }
    }
}

}  // namespace engine
