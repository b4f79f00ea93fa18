#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/render/RenderModule.h"

namespace engine {
namespace {
// Tessellation is kept low: the software rasteriser of CI and laptops pays per triangle.
std::atomic<uint64_t> g_nextMeshId{1};

// Triangles are wound so that cross(b - a, c - a) points out of the surface.
void AddGridFace(Mesh& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 normal, int cellsU, int cellsV) {
    auto base = uint32_t(m.vertices.size());
    for (int i = 0; i <= cellsU; ++i)
        for (int j = 0; j <= cellsV; ++j) {
            float s = float(i) / float(cellsU), t = float(j) / float(cellsV);
            m.vertices.push_back({origin + u * s + v * t, normal, {s, t}});
        }
    auto at = [&](int i, int j) { return base + uint32_t(i * (cellsV + 1) + j); };
    for (int i = 0; i < cellsU; ++i)
        for (int j = 0; j < cellsV; ++j) {
            m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
}

void BuildBox(Mesh& m) {
    const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    struct Face { Vec3 n, u, v; };
    const Face faces[6] = {{X, Y, Z}, {-X, Z, Y}, {Y, Z, X}, {-Y, X, Z}, {Z, X, Y}, {-Z, Y, X}};
    for (const Face& f : faces) AddGridFace(m, f.n * 0.5f - f.u * 0.5f - f.v * 0.5f, f.u, f.v, f.n, 1, 1);
}

// A profile (radius, height, normal in the r-y plane) from bottom to top, revolved about +Y.
struct ProfilePoint { float r, y, nr, ny, v; };

// The profile is revolved with its radii scaled by radialScale (1 for the standard shapes).
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments, float radialScale = 1.0f) {
    auto base = uint32_t(m.vertices.size());
    std::vector<bool> pole;
    for (ProfilePoint p : profile) {
        pole.push_back(std::abs(p.r) < 1e-6f);
        if (pole.back()) p.r = 0;  // poles exactly on the axis
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * math::kPi * float(j) / float(segments);
            float c = std::cos(phi), s = std::sin(phi);
            m.vertices.push_back({{p.r * radialScale * c, p.y, p.r * radialScale * s},
                                  glm::normalize(Vec3(p.nr * c, p.ny, p.nr * s)), {float(j) / float(segments), p.v}});
        }
    }
    // A band next to a pole is a fan: the half of its quads' triangles with two corners on the
    // pole would have no area, and each costs the rasteriser a triangle set-up, so they are left out.
    auto at = [&](size_t i, int j) { return base + uint32_t(i * size_t(segments + 1) + size_t(j)); };
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int j = 0; j < segments; ++j) {
            if (!pole[i + 1]) m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            if (!pole[i]) m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
}

void AddCap(Mesh& m, float y, float radius, bool top, int segments) {
    auto center = uint32_t(m.vertices.size());
    Vec3 n{0, top ? 1.0f : -1.0f, 0};
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int j = 0; j <= segments; ++j) {
        float phi = 2.0f * math::kPi * float(j) / float(segments);
        float c = std::cos(phi), s = std::sin(phi);
        m.vertices.push_back({{radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
    }
    for (int j = 0; j < segments; ++j) {
        uint32_t a = center + 1 + uint32_t(j), b = a + 1;
        if (top)
            m.indices.insert(m.indices.end(), {center, b, a});
        else
            m.indices.insert(m.indices.end(), {center, a, b});
    }
}

// Half-sphere rings from the equator (t = 0) to the pole (t = 1); sign -1 for the lower one.
void HemisphereProfile(std::vector<ProfilePoint>& out, float radius, float centerY, float sign, int rings,
                       float vFrom, float vTo, bool skipFirst) {
    for (int i = skipFirst ? 1 : 0; i <= rings; ++i) {
        float t = float(i) / float(rings);
        float a = t * 0.5f * math::kPi;
        ProfilePoint p{radius * std::cos(a), centerY + sign * radius * std::sin(a), std::cos(a), sign * std::sin(a),
                       vFrom + (vTo - vFrom) * t};
        out.push_back(p);
    }
}

// Per detail level: sphere rings, segments around, capsule rings per half-sphere, and whether
// the rings keep the round cross-section's area (the shadow-only stand-ins) or lie on it.
struct Detail { int rings, segments, capRings; bool keepArea; };
constexpr Detail kDetail[kShadowDetailLevels] = {
    {12, 20, 5, false}, {8, 12, 3, false}, {6, 8, 2, false}, {4, 6, 1, true}, {3, 4, 1, true}};

// Radius scale of a ring of n corners whose polygon has the area of the circle through them at 1.
float AreaKeepingScale(const Detail& d) {
    if (!d.keepArea) return 1.0f;
    float n = float(d.segments);
    return std::sqrt(math::kPi / (0.5f * n * std::sin(2.0f * math::kPi / n)));
}

void BuildSphere(Mesh& m, const Detail& d) {
    const int rings = d.rings, segments = d.segments;
    std::vector<ProfilePoint> prof;
    for (int i = 0; i <= rings; ++i) {
        float a = -0.5f * math::kPi + math::kPi * float(i) / float(rings);
        prof.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), std::cos(a), std::sin(a), float(i) / float(rings)});
    }
    Revolve(m, prof, segments, AreaKeepingScale(d));
}

void BuildCylinder(Mesh& m, const Detail& d) {
    const int segments = d.segments;
    const float r = 0.5f * AreaKeepingScale(d);
    Revolve(m, {{r, -1.0f, 1, 0, 0}, {r, 1.0f, 1, 0, 1}}, segments);
    AddCap(m, 1.0f, r, true, segments);
    AddCap(m, -1.0f, r, false, segments);
}

void BuildCapsule(Mesh& m, const Detail& d) {
    const int rings = d.capRings, segments = d.segments;
    std::vector<ProfilePoint> prof;
    std::vector<ProfilePoint> lower;
    HemisphereProfile(lower, 0.5f, -0.5f, -1.0f, rings, 0.25f, 0.0f, false);
    prof.assign(lower.rbegin(), lower.rend());  // pole first, bottom to top
    HemisphereProfile(prof, 0.5f, 0.5f, 1.0f, rings, 0.75f, 1.0f, false);
    Revolve(m, prof, segments, AreaKeepingScale(d));
}

void BuildPlane(Mesh& m) {
    AddGridFace(m, {-5, 0, -5}, {0, 0, 10}, {10, 0, 0}, {0, 1, 0}, 10, 10);
}

void BuildQuad(Mesh& m) {
    AddGridFace(m, {-0.5f, -0.5f, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 1, 1);
}
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

void Mesh::UpdateBounds() const {
    if (boundsVersion_ == version_ && boundsCount_ == vertices.size()) return;
    boundsVersion_ = version_;
    boundsCount_ = vertices.size();
    min_ = max_ = vertices.empty() ? Vec3(0.0f) : vertices[0].position;
    for (const Vertex& v : vertices) {
        min_ = glm::min(min_, v.position);
        max_ = glm::max(max_, v.position);
    }
}

int Mesh::jointCount() const {
    int n = 0;
    for (const SkinWeights& s : skin)
        for (int k = 0; k < 4; ++k)
            if (s.weights[k] > 0) n = std::max(n, int(s.joints[size_t(k)]) + 1);
    return n;
}

Vec3 Mesh::boundsMin() const {
    UpdateBounds();
    return min_;
}

Vec3 Mesh::boundsMax() const {
    UpdateBounds();
    return max_;
}

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return "Box";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    return "?";
}

std::shared_ptr<Mesh> Mesh::Build(PrimitiveType type, int detail) {
    auto m = std::make_shared<Mesh>();
    m->name = PrimitiveName(type);
    const Detail& d = kDetail[std::clamp(detail, 0, kShadowDetailLevels - 1)];
    switch (type) {
        case PrimitiveType::Box: BuildBox(*m); break;
        case PrimitiveType::Sphere: BuildSphere(*m, d); break;
        case PrimitiveType::Capsule: BuildCapsule(*m, d); break;
        case PrimitiveType::Cylinder: BuildCylinder(*m, d); break;
        case PrimitiveType::Plane: BuildPlane(*m); break;
        case PrimitiveType::Quad: BuildQuad(*m); break;
    }
    return m;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type, int detail) {
    // Built once per process; immutable, so sharing across engines is safe.
    static const auto shapes = [] {
        std::array<std::array<std::shared_ptr<const Mesh>, kShadowDetailLevels>, 6> all;
        for (int t = 0; t < 6; ++t) {
            bool round = PrimitiveType(t) == PrimitiveType::Sphere || PrimitiveType(t) == PrimitiveType::Capsule ||
                         PrimitiveType(t) == PrimitiveType::Cylinder;
            // Flat shapes have one level, shared, so their copies stay in one instanced run.
            for (int d = 0; d < kShadowDetailLevels; ++d)
                all[size_t(t)][size_t(d)] = round || d == 0 ? Build(PrimitiveType(t), d) : all[size_t(t)][0];
        }
        return all;
    }();
    return shapes[size_t(type)][size_t(std::clamp(detail, 0, kShadowDetailLevels - 1))];
}

namespace {
const TypeRegistrar registrar(kRenderTypes, "PrimitiveType", [](TypeRegistry& r) {
    r.Enum<PrimitiveType>("PrimitiveType", {{"Box", int(PrimitiveType::Box)},
                                              {"Sphere", int(PrimitiveType::Sphere)},
                                              {"Capsule", int(PrimitiveType::Capsule)},
                                              {"Cylinder", int(PrimitiveType::Cylinder)},
                                              {"Plane", int(PrimitiveType::Plane)},
                                              {"Quad", int(PrimitiveType::Quad)}});
});
}  // namespace

}  // namespace engine
