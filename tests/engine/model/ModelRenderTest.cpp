// Models from files drawn by the renderer: a textured one and a skinned, animated one, both
// written by other tools.
#include <set>

#include "engine/core/Transform.h"
#include "engine/model/ModelInstance.h"
#include "engine/render/Light.h"
#include "engine/model/ModelModule.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

const char* kCameraAnd = R"(
objects:
  - name: Cam
    components:
      - type: Camera
        backgroundColor: [0, 0, 0]
  - name: Model
    position: [0, -0.5, 4]
    rotation: [0, 180, 0]
    components:
      - {type: ModelInstance, model: )";

// Distinct colours among the pixels that are not the black background, and how many those are.
std::pair<int, int> Colours(const Image& img) {
    std::set<int> seen;
    int lit = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            if (p[0] + p[1] + p[2] < 30) continue;
            ++lit;
            seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    return {int(seen.size()), lit};
}

}  // namespace

TEST_F(OffscreenRender, ATexturedModelFromAnotherToolShowsItsTexture) {
    REQUIRE_GL();
    RegisterModelTypes();
    Load(std::string(kCameraAnd) + "models/BoxTextured}\n");
    GameObject* sun = engine->CreateGameObject("Sun");
    sun->transform()->setEulerAngles({30, 20, 0});
    sun->AddComponent<Light>();
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().meshDrawCalls, 1);
    auto [colours, lit] = Colours(renderer->Capture());
    EXPECT_GT(lit, 1000);
    // The logo's green and white on the box, not one flat colour.
    EXPECT_GE(colours, 6);
}

TEST_F(OffscreenRender, ASkinnedAnimatedModelFromAnotherToolBendsWithItsBone) {
    REQUIRE_GL();
    RegisterModelTypes();
    Load(std::string(kCameraAnd) + "models/simple_skin}\n");
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().skinnedDrawCalls, 1);
    Image rest = renderer->Capture();
    EXPECT_GT(Colours(rest).second, 500);
    // The file's animation turns the tip joint; posed by hand here (the animator plays it in games).
    Transform* tip = engine->Find("Model")->transform()->Find("Node0/Node1/Node2");
    ASSERT_NE(tip, nullptr);
    tip->setLocalRotation(math::AngleAxis(60, {0, 0, 1}));
    engine->Frame(1.0f / 60);
    ImageDifference d = CompareImages(rest, renderer->Capture(), 40);
    EXPECT_GT(d.differingPixels, 0.01);
}
