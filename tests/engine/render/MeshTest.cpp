#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {
struct ShapeCase {
    PrimitiveType type;
    Vec3 min, max;
};

class BuiltInMesh : public ::testing::TestWithParam<ShapeCase> {};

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
    for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
    for (int a = 0; a < 3; ++a) {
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
        Vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(cross) < 1e-9f) continue;  // degenerate pole triangles
        if (glm::dot(cross, a.normal + b.normal + c.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "detail " << detail;
  }
}

TEST(Mesh, CoarserDetailLevelsHaveFewerTriangles) {
    for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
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
    for (PrimitiveType t : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder})
        for (const auto& v : Mesh::Primitive(t)->vertices)
            ASSERT_GT(glm::dot(v.normal, v.position), 0.0f) << PrimitiveName(t);
}

TEST(Mesh, PrimitivesAreSharedAndBuildGivesAnEditableCopy) {
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box));
    auto copy = Mesh::Build(PrimitiveType::Box);
    EXPECT_NE(copy->id(), Mesh::Primitive(PrimitiveType::Box)->id());
    uint32_t v = copy->version();
    copy->vertices[0].position.x = 3;
    copy->MarkChanged();
    EXPECT_NE(copy->version(), v);
    EXPECT_FLOAT_EQ(copy->boundsMax().x, 3.0f);
}
