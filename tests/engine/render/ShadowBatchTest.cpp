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
    batch.Add(box, Mat4(1.0f), {1, 2, 3});
    EXPECT_EQ(batch.positions().size(), 8u);
}

TEST(ShadowBatch, KeepsOnlyTheTrianglesThatFaceTheLight) {
    struct Case {
        Vec3 towardLight;
        size_t triangles;
    };
    // Straight above: the top face; from a corner: the three faces around it; edge-on faces drop.
    for (const Case& c : {Case{{0, 1, 0}, 2}, Case{{1, 1, 1}, 6}, Case{{0, 1, 1}, 4}}) {
        ShadowBatch batch;
        batch.Add(Mesh::Primitive(PrimitiveType::Box), Mat4(1.0f), c.towardLight);
        EXPECT_EQ(batch.triangleCount(), c.triangles) << c.towardLight.x << " " << c.towardLight.y << " " << c.towardLight.z;
        EXPECT_GT(OutwardWinding(batch, 0, batch.indices().size(), Vec3(0.0f)), 0);
        const auto& p = batch.positions();
        const auto& idx = batch.indices();
        for (size_t t = 0; t < idx.size(); t += 3)
            EXPECT_GT(glm::dot(glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]), c.towardLight), 0);
    }
}

TEST(ShadowBatch, PlacesCopiesInWorldSpaceAndWindsThemOutwardEvenWhenMirrored) {
    ShadowBatch batch;
    auto box = Mesh::Primitive(PrimitiveType::Box);
    Mat4 moved = glm::scale(glm::translate(Mat4(1.0f), {10, 0, -4}), {2, 1, 1});
    Mat4 mirrored = glm::scale(glm::translate(Mat4(1.0f), {-6, 1, 0}), {-1, 1, 1});
    const Vec3 towardLight{1, 2, 3};  // three faces of each copy face it
    batch.Add(box, moved, towardLight);
    size_t second = batch.indices().size();
    batch.Add(box, mirrored, towardLight);
    EXPECT_EQ(second, 18u);
    EXPECT_EQ(batch.indices().size(), 36u) << "a mirrored copy keeps the faces that face the light";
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
    batch.Add(mesh, Mat4(1.0f), {0, 0, 1});  // the quad's front
    EXPECT_EQ(batch.positions().size(), 4u);
    EXPECT_EQ(batch.triangleCount(), 2u);

    mesh->indices = {0, 1, 2};
    mesh->MarkChanged();
    batch.Clear();
    batch.Add(mesh, Mat4(1.0f), {0, 0, 1});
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
