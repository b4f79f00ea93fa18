#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ShadowBatch.h"

using namespace engine;

namespace {
// Sum over the triangles in [firstIndex, endIndex) of (b - a) x (c - a) . (centroid - centre):
// positive when every one winds counter-clockwise seen from outside a convex shape around centre.
float OutwardWinding(const ShadowBatch& b, size_t firstIndex, size_t endIndex, const Vec3& centre) {
    float sum = 0;
    const auto& p = b.positions();
    const auto& idx = b.indices();
    for (size_t t = firstIndex; t + 2 < endIndex; t += 3) {
        Vec3 a = p[idx[t]], bb = p[idx[t + 1]], c = p[idx[t + 2]];
        float w = glm::dot(glm::cross(bb - a, c - a), (a + bb + c) / 3.0f - centre);
        if (w <= 0) return -1;
        sum += w;
    }
    return sum;
}
}  // namespace

TEST(ShadowBatch, KeepsOnlyTheDistinctCornersOfAShape) {
    ShadowBatch batch;
    auto box = Mesh::Primitive(PrimitiveType::Box);
    ASSERT_EQ(box->vertices.size(), 24u);  // four per face, for the normals
    batch.Add(box, Mat4(1.0f));
    EXPECT_EQ(batch.positions().size(), 8u);
    EXPECT_EQ(batch.triangleCount(), box->triangleCount());
}

TEST(ShadowBatch, PlacesCopiesInWorldSpaceAndWindsThemOutwardEvenWhenMirrored) {
    ShadowBatch batch;
    auto box = Mesh::Primitive(PrimitiveType::Box);
    Mat4 moved = glm::scale(glm::translate(Mat4(1.0f), {10, 0, -4}), {2, 1, 1});
    Mat4 mirrored = glm::scale(glm::translate(Mat4(1.0f), {-6, 1, 0}), {-1, 1, 1});
    batch.Add(box, moved);
    size_t second = batch.indices().size();
    batch.Add(box, mirrored);
    ASSERT_EQ(batch.positions().size(), 16u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(std::abs(batch.positions()[i].x - 10), 1.0f, 1e-5f);  // 2 m wide around x = 10
        EXPECT_NEAR(std::abs(batch.positions()[i + 8].x + 6), 0.5f, 1e-5f);
    }
    for (uint32_t i : batch.indices()) ASSERT_LT(i, batch.positions().size());
    EXPECT_GT(OutwardWinding(batch, 0, second, {10, 0, -4}), 0);
    EXPECT_GT(OutwardWinding(batch, second, batch.indices().size(), {-6, 1, 0}), 0) << "a mirrored copy must not turn inside out";
}

TEST(ShadowBatch, DropsTrianglesThatCollapseAndFollowsEditsOfTheMesh) {
    auto mesh = std::make_shared<Mesh>();
    // A quad whose two halves share corners through duplicated vertices, and a sliver whose
    // corners coincide.
    mesh->vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}, {{1, 1, 0}}, {{0, 0, 0}}, {{1, 0, 0}}};
    mesh->indices = {0, 1, 2, 5, 4, 3, 0, 6, 1};
    ShadowBatch batch;
    batch.Add(mesh, Mat4(1.0f));
    EXPECT_EQ(batch.positions().size(), 4u);
    EXPECT_EQ(batch.triangleCount(), 2u);

    mesh->indices = {0, 1, 2};
    mesh->MarkChanged();
    batch.Clear();
    batch.Add(mesh, Mat4(1.0f));
    EXPECT_EQ(batch.triangleCount(), 1u);
}

TEST(ShadowBatch, TakesOnlySmallMeshes) {
    EXPECT_TRUE(ShadowBatch::Fits(*Mesh::Primitive(PrimitiveType::Box)));
    Mesh big;
    big.vertices.resize(ShadowBatch::kMaxVertices + 1);
    big.indices = {0, 1, 2};
    EXPECT_FALSE(ShadowBatch::Fits(big));
    EXPECT_FALSE(ShadowBatch::Fits(Mesh{}));
}
