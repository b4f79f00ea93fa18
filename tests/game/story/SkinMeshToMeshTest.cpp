// Baking a posed skin into a statue: the static mesh stands where the posed body stood, in the
// statue's own space, with the skin's material, and the tool removes itself.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/story/SkinMeshToMesh.h"
#include "tests/game/story/StoryFixture.h"

namespace storytest {
namespace {

class SkinMeshToMeshTest : public StoryTest {};

TEST_F(SkinMeshToMeshTest, TheStatueTakesThePosedBodysPlaceAndTheToolGoes) {
    LoadStory(R"(  - name: Model
    prefab: bystander
    position: [4, 0, 6]
    rotation: [0, 90, 0]
    components:
      - type: SkinMeshToMesh
)");
    Seconds(0.5f);
    GameObject* model = engine.Find("Model");
    auto* tool = model->GetComponent<SkinMeshToMesh>();
    std::vector<SkinnedMeshRenderer*> skins = model->GetComponentsInChildren<SkinnedMeshRenderer>();
    ASSERT_FALSE(skins.empty());
    std::vector<Mat4> palette;
    skins.front()->ComputePalette(palette);
    Vec3 posedMin, posedMax;
    skins.front()->PosedBounds(palette, posedMin, posedMax);

    tool->Convert();
    Frames(1);
    GameObject* statue = engine.Find("SkinMeshToMesh");
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(model->GetComponent<SkinMeshToMesh>(), nullptr) << "the tool removed itself";
    EXPECT_NEAR(glm::distance(statue->transform()->position(), Vec3(4, 0, 6)), 0.0f, 1e-4f);
    auto* filter = statue->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    const auto mesh = filter->sharedMesh();
    ASSERT_TRUE(mesh && !mesh->skinned());
    EXPECT_EQ(mesh->vertices.size(), skins.front()->sharedMesh()->vertices.size());
    EXPECT_EQ(statue->GetComponent<MeshRenderer>()->material, skins.front()->material);
    // The statue's box, carried to the world by its pose, is the posed body's (within the joints'
    // boxes, which may be a little looser than the vertices).
    const Quat r = statue->transform()->rotation();
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Mesh::Vertex& v : mesh->vertices) {
        const Vec3 w = statue->transform()->position() + r * v.position;
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(lo[k], posedMin[k] - 0.01f) << k;
        EXPECT_LE(hi[k], posedMax[k] + 0.01f) << k;
    }
    EXPECT_GT(hi.y - lo.y, 1.5f) << "a standing figure";
    EXPECT_NEAR((lo.x + hi.x) / 2, 4.0f, 0.5f) << "where the body stood, not at the origin";
    EXPECT_NEAR((lo.z + hi.z) / 2, 6.0f, 0.5f);
}

}  // namespace
}  // namespace storytest
