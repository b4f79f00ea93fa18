/*
 * Checks the geometry of the built-in meshes at their detail levels. The parameterised tests take
 * each shape from a table with its expected bounds and look at size, indices, winding and normals.
 * The plain tests compare levels with each other and examine the coarser shadow-only levels, which
 * follow the camera's levels in the same numbering. The last test covers ownership: Primitive
 * hands out a shared mesh, Build a separate one that may be edited.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {
struct ShapeCase {
    PrimitiveType type;
    Vec3 min, max;
};

class BuiltInMesh : public ::testing::TestWithParam<ShapeCase> {};

// Expected corners of each shape about its own origin. Capsule and cylinder are 2 high and 1
// across, the plane is 10 by 10 at y = 0, and the quad lies in z = 0.
const ShapeCase kShapes[] = {
    {PrimitiveType::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveType::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {PrimitiveType::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}},
    {PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
};
}  // namespace

TEST_P(BuiltInMesh, HasTheStandardSizeAndValidIndicesAtEveryDetailLevel) {
  for (int detail = 0; detail < kPrimitiveDetailLevels; ++detail) {
    SCOPED_TRACE("detail " + std::to_string(detail));
    auto m = Mesh::Primitive(GetParam().type, detail);
    ASSERT_FALSE(m->indices.empty());
    EXPECT_EQ(m->indices.size() % 3, 0u);
    // ASSERT stops at the first bad index instead of reporting thousands.
    for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
    for (int a = 0; a < 3; ++a) {
        // The bounds must not shrink at coarser levels, so even the roughest sphere needs vertices
        // that reach 0.5 along each axis.
        EXPECT_NEAR(m->boundsMin()[a], GetParam().min[a], 1e-4f) << "axis " << a;
        EXPECT_NEAR(m->boundsMax()[a], GetParam().max[a], 1e-4f) << "axis " << a;
    }
  }
}

TEST_P(BuiltInMesh, WindsEveryTriangleOutwardAlongItsNormals) {
  // The renderer culls by winding: a triangle whose cross product disagrees with its normals
  // would vanish from outside and show from inside.
  for (int detail = 0; detail < kPrimitiveDetailLevels; ++detail) {
    auto m = Mesh::Primitive(GetParam().type, detail);
    int wrong = 0;
    for (size_t t = 0; t < m->indices.size(); t += 3) {
        const auto& a = m->vertices[m->indices[t]];
        const auto& b = m->vertices[m->indices[t + 1]];
        const auto& c = m->vertices[m->indices[t + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise. Its
        // length is twice the triangle's area.
        Vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(cross) < 1e-9f) continue;  // degenerate pole triangles
        // Only the sign matters, so the three normals are summed without being normalised. Zero
        // counts as wrong too.
        if (glm::dot(cross, a.normal + b.normal + c.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "detail " << detail;
  }
}

TEST(Mesh, CoarserDetailLevelsHaveFewerTriangles) {
    for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
        // Level 0 is the finest, and each following level has to save triangles or it would have
        // no use.
        EXPECT_GT(Mesh::Primitive(t, 0)->triangleCount(), Mesh::Primitive(t, 1)->triangleCount()) << PrimitiveName(t);
        EXPECT_GT(Mesh::Primitive(t, 1)->triangleCount(), Mesh::Primitive(t, 2)->triangleCount()) << PrimitiveName(t);
    }
    // Flat shapes have a single level, so near and far copies share one instanced run.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box, 2), Mesh::Primitive(PrimitiveType::Box, 0));
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Plane, 1), Mesh::Primitive(PrimitiveType::Plane, 0));
}

TEST_P(BuiltInMesh, NormalsAreUnitLength) {
    for (const auto& v : Mesh::Primitive(GetParam().type)->vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BuiltInMesh, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(PrimitiveName(info.param.type)); });

TEST(Mesh, ConvexShapesPointTheirNormalsAwayFromTheCentre) {
    // These shapes are convex and centred on the origin, so an outward normal has a positive dot
    // product with its position. Plane and quad are left out because they pass through the origin,
    // where that product is 0.
    for (PrimitiveType t : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder})
        for (const auto& v : Mesh::Primitive(t)->vertices)
            ASSERT_GT(glm::dot(v.normal, v.position), 0.0f) << PrimitiveName(t);
}

// The shadow-only stand-ins: fewer triangles again, outward, and each ring a polygon with the
// area of the round cross-section it stands in for (so a shadow keeps its size).
TEST(Mesh, ShadowStandInsAreCoarserAndKeepTheRoundCrossSectionsArea) {
    for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
        SCOPED_TRACE(PrimitiveName(t));
        for (int detail = kPrimitiveDetailLevels; detail < kShadowDetailLevels; ++detail) {
            SCOPED_TRACE("detail " + std::to_string(detail));
            auto m = Mesh::Primitive(t, detail);
            // For the first shadow level, detail - 1 is the coarsest level the camera uses, so the
            // chain of savings has no gap between the two groups.
            EXPECT_LT(m->triangleCount(), Mesh::Primitive(t, detail - 1)->triangleCount());
            for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
            // Only the height is compared. In x and z the corners lie outside the round shape,
            // since a polygon with the area of a disc must stick out of it.
            EXPECT_NEAR(m->boundsMin().y, t == PrimitiveType::Sphere ? -0.5f : -1.0f, 1e-4f);
            EXPECT_NEAR(m->boundsMax().y, t == PrimitiveType::Sphere ? 0.5f : 1.0f, 1e-4f);
            // Every ring's polygon has the area of the standard shape's cross-section at its
            // height: a disc of radius 0.5 along a capsule's or cylinder's middle, shrinking over
            // the round ends.
            const int n = detail == kPrimitiveDetailLevels ? 6 : 4;
            // For a disc of radius 0.5 the corners of a hexagon lie at about 0.550 from the axis
            // and those of a square at about 0.627.
            for (const auto& v : m->vertices) {
                float y = std::abs(v.position.y), ring = std::hypot(v.position.x, v.position.z);
                if (ring < 1e-6f || (t == PrimitiveType::Cylinder && v.normal.y != 0)) continue;  // poles, caps
                // How far the ring lies into a round end, measured from that end's centre. A
                // sphere's centre is at 0, a capsule's end spheres are centred at 0.5, and a
                // cylinder has no round end.
                float over = t == PrimitiveType::Sphere ? y : t == PrimitiveType::Capsule ? std::max(0.0f, y - 0.5f) : 0.0f;
                // Radius of the round cross-section by Pythagoras: a capsule ring at y = 0.8 has
                // over = 0.3 and a radius of sqrt(0.25 - 0.09) = 0.4. The max keeps a rounding
                // error at the pole from giving the root of a negative number.
                float round = std::sqrt(std::max(0.0f, 0.25f - over * over));
                // A regular polygon consists of n triangles from the centre, each with the area
                // ring * ring * sin(2 pi / n) / 2.
                float area = 0.5f * float(n) * ring * ring * std::sin(2.0f * math::kPi / float(n));
                ASSERT_NEAR(area, math::kPi * round * round, 1e-3f) << "ring at height " << v.position.y;
            }
            int wrong = 0;
            for (size_t k = 0; k < m->indices.size(); k += 3) {
                const auto& a = m->vertices[m->indices[k]];
                const auto& b = m->vertices[m->indices[k + 1]];
                const auto& c = m->vertices[m->indices[k + 2]];
                Vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
                // No triangle is skipped here, unlike in the winding test above: one without area
                // gives 0 and is counted as wrong.
                if (glm::dot(cross, a.normal + b.normal + c.normal) <= 0) ++wrong;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Round shapes close in fans at their poles: no triangle without area is left in, at any level
// (each would still cost the rasteriser a set-up).
TEST(Mesh, RoundShapesHaveNoTrianglesWithoutArea) {
    for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder})
        for (int detail = 0; detail < kShadowDetailLevels; ++detail) {
            auto m = Mesh::Primitive(t, detail);
            int flat = 0;
            for (size_t k = 0; k < m->indices.size(); k += 3) {
                Vec3 a = m->vertices[m->indices[k]].position, b = m->vertices[m->indices[k + 1]].position;
                Vec3 c = m->vertices[m->indices[k + 2]].position;
                // The cross product's length is twice the area; the small limit allows for
                // rounding in triangles that have collapsed to a line or point.
                if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) ++flat;
            }
            EXPECT_EQ(flat, 0) << PrimitiveName(t) << " detail " << detail;
        }
}

TEST(Mesh, PrimitivesAreSharedAndBuildGivesAnEditableCopy) {
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box));
    auto copy = Mesh::Build(PrimitiveType::Box);
    // A separate id lets users of the mesh tell the copy from the shared box, even while their
    // vertices are equal.
    EXPECT_NE(copy->id(), Mesh::Primitive(PrimitiveType::Box)->id());
    uint32_t v = copy->version();
    copy->vertices[0].position.x = 3;
    // Must follow the edit: it gives the mesh a new version and brings the bounds up to date, here
    // to the moved vertex at x = 3.
    copy->MarkChanged();
    EXPECT_NE(copy->version(), v);
    EXPECT_FLOAT_EQ(copy->boundsMax().x, 3.0f);
}
