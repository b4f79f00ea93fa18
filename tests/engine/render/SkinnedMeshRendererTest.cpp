#include "engine/render/SkinnedMeshRenderer.h"

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/effects/Material.h"
#include "engine/render/Light.h"

using namespace engine;

namespace {

const char* kCamera = R"(
objects:
  - name: Cam
    components:
      - type: Camera
        backgroundColor: [0, 0, 0]
)";

// A square column two metres tall on two bones: the lower one owns y 0..1, the upper one y 1..2,
// the ring at the joint is shared half and half (an elbow).
std::shared_ptr<Mesh> Column() {
    auto m = std::make_shared<Mesh>();
    const float h = 0.2f;
    const Vec3 corners[4] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    const float heights[5] = {0, 0.5f, 1, 1.5f, 2};
    for (float y : heights)
        for (const Vec3& c : corners) {
            m->vertices.push_back({{c.x, y, c.z}, glm::normalize(Vec3(c.x, 0, c.z)), {0, 0}});
            Mesh::SkinWeights w;
            w.joints = {0, 1, 0, 0};
            float up = y < 1 ? 0.0f : y > 1 ? 1.0f : 0.5f;
            w.weights = {1 - up, up, 0, 0};
            m->skin.push_back(w);
        }
    for (uint32_t ring = 0; ring < 4; ++ring)
        for (uint32_t s = 0; s < 4; ++s) {
            uint32_t a = ring * 4 + s, b = ring * 4 + (s + 1) % 4, c = a + 4, d = b + 4;
            // Outward: cross(b - a, c - a) points away from the axis.
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

struct Rig {
    GameObject* root;
    Transform* lower;
    Transform* upper;
    SkinnedMeshRenderer* skin;
};

Rig AddRig(Engine& e, const Vec3& at) {
    Rig r;
    r.root = e.CreateGameObject("Rig");
    r.root->transform()->setPosition(at);
    r.lower = e.CreateGameObject("Lower", r.root->transform())->transform();
    r.upper = e.CreateGameObject("Upper", r.lower)->transform();
    r.upper->setLocalPosition({0, 1, 0});
    GameObject* body = e.CreateGameObject("Body", r.root->transform());
    r.skin = body->AddComponent<SkinnedMeshRenderer>();
    r.skin->SetMesh(Column());
    // Bind poses: the inverse of each bone's rest matrix relative to the rig.
    r.skin->SetBones({Ref<Transform>(r.lower), Ref<Transform>(r.upper)},
                     {Mat4(1.0f), glm::translate(Mat4(1.0f), Vec3(0, -1, 0))});
    auto m = std::make_shared<Material>();
    m->color = {1, 0.5f, 0, 1};
    m->emission = {1, 0.5f, 0, 1};
    r.skin->material = m;
    return r;
}

// Pixels brighter than the black background in a rectangle of the image (x, y from the top).
int Lit(const Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.at(x, y)[0] > 60) ++n;
    return n;
}

}  // namespace

TEST_F(OffscreenRender, ASkinnedColumnBendsAtItsJointWhenTheUpperBoneTurns) {
    REQUIRE_GL();
    Load(kCamera);
    Rig rig = AddRig(*engine, {0, -1, 6});
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().skinnedDrawCalls, 1);
    EXPECT_EQ(renderer->stats().triangles, 32);
    Image straight = renderer->Capture();
    // Upright: the upper half stands above the centre, nothing to the left of it.
    int aboveStraight = Lit(straight, 150, 20, 170, 80), leftStraight = Lit(straight, 100, 85, 140, 95);
    EXPECT_GT(aboveStraight, 100);
    EXPECT_EQ(leftStraight, 0);

    rig.upper->setLocalRotation(math::AngleAxis(90, {0, 0, 1}));
    engine->Frame(1.0f / 60);
    Image bent = renderer->Capture();
    // Bent: the upper half lies sideways at the joint's height; the lower half has not moved.
    EXPECT_LT(Lit(bent, 150, 20, 170, 70), aboveStraight / 10);
    EXPECT_GT(Lit(bent, 60, 85, 150, 95) + Lit(bent, 170, 85, 260, 95), 100);
    EXPECT_EQ(Lit(bent, 150, 120, 170, 160), Lit(straight, 150, 120, 170, 160));
}

TEST_F(OffscreenRender, SkinnedMeshesAreCulledByTheirPoseAndCastShadows) {
    REQUIRE_GL();
    Load(kCamera);
    GameObject* sun = engine->CreateGameObject("Sun");
    sun->transform()->setEulerAngles({50, 0, 0});
    sun->AddComponent<Light>();
    Rig rig = AddRig(*engine, {0, -1, 6});
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().skinnedDrawCalls, 1);
    long long rigidShadow = renderer->stats().shadowTriangles;
    EXPECT_GE(rigidShadow, 32);

    // The rig's root far off to the side, its bones carried back into view: drawn where the
    // pose puts it, whatever its rest box says.
    rig.root->transform()->setPosition({500, -1, 6});
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().skinnedDrawCalls, 0);
    rig.lower->setPosition({0, -1, 6});
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().skinnedDrawCalls, 1);

    // Hidden: neither drawn nor casting.
    rig.skin->gameObject()->SetActive(false);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().skinnedDrawCalls, 0);
    EXPECT_EQ(renderer->stats().shadowTriangles, 0);
}

TEST(SkinnedMeshRenderer, ABoneDestroyedKeepsItsLastPoseAndUnboundMeshesAreNotReady) {
    Engine e;
    Rig rig = AddRig(e, {0, 0, 0});
    EXPECT_TRUE(rig.skin->ready());
    rig.upper->setLocalPosition({0, 3, 0});
    std::vector<Mat4> palette;
    rig.skin->ComputePalette(palette);
    e.DestroyImmediate(rig.upper->gameObject());
    std::vector<Mat4> after;
    rig.skin->ComputePalette(after);
    EXPECT_EQ(after[1], palette[1]);
    Vec3 lo, hi;
    rig.skin->PosedBounds(after, lo, hi);
    EXPECT_NEAR(hi.y, 4.0f, 1e-4f);  // the upper ring at 2 m in bind space, moved 2 m further up

    SkinnedMeshRenderer* loose = e.CreateGameObject("Loose")->AddComponent<SkinnedMeshRenderer>();
    loose->SetMesh(Column());
    EXPECT_FALSE(loose->ready());  // joints but no bones
    loose->SetBones({Ref<Transform>(rig.lower)}, {Mat4(1.0f)});
    EXPECT_FALSE(loose->ready());  // the mesh uses joint 1, past the one bone
}
