#include <cmath>
#include <cstdio>
#include <filesystem>

#include "RenderFixture.h"
#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/Material.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/ShadowBatch.h"
#include "engine/render/Window.h"

using namespace engine;

namespace {
// A camera at the origin looking along +Z with a plain background, and no light.
const char* kCameraOnly = R"(
objects:
  - name: Cam
    components:
      - type: Camera
        backgroundColor: [0, 0, 0]
)";

struct Pixel {
    int r, g, b;
};
Pixel PixelAt(const Image& img, int x, int yFromTop) {
    const uint8_t* p = img.at(x, yFromTop);
    return {p[0], p[1], p[2]};
}

GameObject* AddBox(Engine& e, const Vec3& at, std::shared_ptr<Material> m = nullptr) {
    GameObject* go = e.CreateGameObject("Box");
    go->transform()->setPosition(at);
    go->AddComponent<MeshFilter>()->mesh = PrimitiveType::Box;
    go->AddComponent<MeshRenderer>()->material = std::move(m);
    return go;
}

std::shared_ptr<Material> Solid(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->emission = c;  // visible without a light
    return m;
}

std::shared_ptr<Material> Matte(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

GameObject* AddShape(Engine& e, PrimitiveType type, const Vec3& at, const Vec3& scale,
                     std::shared_ptr<Material> m = nullptr) {
    GameObject* go = AddBox(e, at, std::move(m));
    go->GetComponent<MeshFilter>()->mesh = type;
    go->transform()->setLocalScale(scale);
    return go;
}

int Brightness(const Pixel& c) { return c.r + c.g + c.b; }

// A directional light with shadows (their default strength, 0.8), turned by euler degrees.
GameObject* AddSun(Engine& e, const Vec3& euler) {
    GameObject* sun = e.CreateGameObject("Sun");
    sun->transform()->setEulerAngles(euler);
    sun->AddComponent<Light>();
    return sun;
}

// Triangles of a small caster's shadow: the ones of its mesh at detail that face the sun.
long long SunFacingTriangles(PrimitiveType type, int detail, GameObject* caster, GameObject* sun) {
    ShadowBatch batch;
    batch.Add(Mesh::Primitive(type, detail), caster->transform()->localToWorldMatrix(), -sun->transform()->forward());
    return (long long)batch.triangleCount();
}
}  // namespace

TEST_F(OffscreenRender, ThousandCopiesOfOneBoxAreOneInstancedDraw) {
    REQUIRE_GL();
    Load(kCameraOnly);
    auto red = Solid({1, 0, 0, 1});
    for (int i = 0; i < 1000; ++i) AddBox(*engine, {float(i % 40) - 20, float(i / 40) - 12, 60}, red);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().meshDrawCalls, 1);
    EXPECT_EQ(renderer->stats().instances, 1000);
    EXPECT_EQ(renderer->stats().triangles, 12000);

    // A second material is a second run, however the copies interleave.
    auto blue = Solid({0, 0, 1, 1});
    for (int i = 0; i < 10; ++i) AddBox(*engine, {float(i) - 5, 14, 60}, blue);
    for (int i = 0; i < 10; ++i) AddBox(*engine, {float(i) - 5, 16, 60}, red);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().meshDrawCalls, 2);
    EXPECT_EQ(renderer->stats().instances, 1020);
    // The wall's 12,000 triangles are handed to the rasteriser before the blue run is drawn:
    // both show.
    Image frame = renderer->Capture();
    Pixel wall = PixelAt(frame, kWidth / 2, kHeight / 2), blueBox = PixelAt(frame, kWidth / 2, kHeight / 2 - 36);
    EXPECT_GT(wall.r, 200);
    EXPECT_LT(wall.b, 60);
    EXPECT_GT(blueBox.b, 200);
    EXPECT_LT(blueBox.r, 60);
}

TEST_F(OffscreenRender, OnlyCastersNearTheShadowedAreaAreDrawnIntoTheShadowMap) {
    REQUIRE_GL();
    Load(kCameraOnly);
    AddSun(*engine, {60, 20, 0});
    AddBox(*engine, {0, 0, 10});
    GameObject* far = AddBox(*engine, {0, 0, 400});  // seen, but far past the 60 m of shadows
    far->transform()->setLocalScale({20, 20, 20});
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().instances, 2);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 1);
    far->transform()->setPosition({0, 0, 30});
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 1);  // both copies in one shadow draw
    AddBox(*engine, {2, 0, 10})->GetComponent<MeshRenderer>()->castShadows = false;
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 0);  // a box that casts nothing leaves the map as it was
    EXPECT_EQ(renderer->stats().meshDrawCalls, 2);
}

TEST_F(OffscreenRender, ShadowsSwitchedOffDrawNoShadowMapUntilSwitchedOnAgain) {
    REQUIRE_GL();
    Load(kCameraOnly);
    AddSun(*engine, {60, 20, 0});
    AddBox(*engine, {0, 0, 10});
    renderer->SetShadows(false);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 0);
    EXPECT_EQ(renderer->stats().meshDrawCalls, 1) << "the scene itself is still drawn";
    renderer->SetShadows(true);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 1);
}

TEST_F(OffscreenRender, AtHalfRenderScaleTheSceneStillFillsTheWholeImageWithTheSameDraws) {
    REQUIRE_GL();
    Load(kCameraOnly);
    AddSun(*engine, {60, 20, 0});
    AddBox(*engine, {0, 0, 10});
    engine->Frame(1.0f / 60);
    const FrameStats full = renderer->stats();
    const Pixel centre = PixelAt(renderer->Capture(), kWidth / 2, kHeight / 2);
    renderer->SetRenderScale(0.1f);  // below the least: held at half
    EXPECT_FLOAT_EQ(renderer->renderScale(), Renderer::kMinRenderScale);
    engine->Frame(1.0f / 60);
    Image half = renderer->Capture();
    ASSERT_EQ(half.width, kWidth);
    ASSERT_EQ(half.height, kHeight);
    const Pixel scaled = PixelAt(half, kWidth / 2, kHeight / 2);
    EXPECT_NEAR(scaled.r, centre.r, 8) << "the box is still in the middle of the picture";
    EXPECT_NEAR(scaled.g, centre.g, 8);
    EXPECT_NEAR(scaled.b, centre.b, 8);
    EXPECT_EQ(renderer->stats().meshDrawCalls, full.meshDrawCalls);
}

TEST_F(OffscreenRender, ShadowCastersAreDrawnByMeshAloneAtTheDetailTheirShadowNeeds) {
    REQUIRE_GL();
    Load(kCameraOnly);
    GameObject* sun = AddSun(*engine, {60, 20, 0});
    // Two spheres of different materials close to the camera: full detail and two runs on
    // screen, but a few shadow-map texels across (the map spans the 60 m of shadows, some 15 cm a
    // texel), so one draw of the six-cornered stand-in.
    long long coarse = 0;
    for (float x : {-0.8f, 0.8f}) {
        GameObject* ball = AddBox(*engine, {x, 0, 2}, Solid({x < 0 ? 1.0f : 0.0f, 0, 1, 1}));
        ball->GetComponent<MeshFilter>()->mesh = PrimitiveType::Sphere;
        coarse += SunFacingTriangles(PrimitiveType::Sphere, kPrimitiveDetailLevels, ball, sun);
    }
    engine->Frame(1.0f / 60);
    const long long fine = (long long)Mesh::Primitive(PrimitiveType::Sphere, 0)->triangleCount();
    ASSERT_GT(fine, (long long)Mesh::Primitive(PrimitiveType::Sphere, kPrimitiveDetailLevels)->triangleCount());
    ASSERT_GT(coarse, 0);
    EXPECT_EQ(renderer->stats().meshDrawCalls, 2);
    EXPECT_EQ(renderer->stats().triangles, 2 * fine);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 1);
    EXPECT_EQ(renderer->stats().shadowTriangles, coarse);  // the stand-in's sides that face the sun

    // A run-time mesh has no coarser copies: its shadow uses it as it is.
    auto custom = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Sphere, 0));
    GameObject* own = AddBox(*engine, {0, 1.0f, 2.5f});
    own->GetComponent<MeshFilter>()->SetMesh(custom);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 2);  // too big for the batch: instanced, culled by the rasteriser
    EXPECT_EQ(renderer->stats().shadowTriangles, coarse + fine);
}

// A pebble under a texel casts nothing; a long thin pole still casts, as the coarsest stand-in
// (it is round only across, a fraction of a texel).
TEST_F(OffscreenRender, CastersUnderATexelAreLeftOutAndThinPolesUseTheCoarsestStandIn) {
    REQUIRE_GL();
    Load(kCameraOnly);
    GameObject* sun = AddSun(*engine, {60, 20, 0});
    AddShape(*engine, PrimitiveType::Sphere, {0, -1, 6}, Vec3(0.1f));
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().instances, 1);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 0);

    GameObject* pole = AddShape(*engine, PrimitiveType::Cylinder, {1, 0, 8}, {0.1f, 4, 0.1f});
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().instances, 2);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 1);
    long long coarsest = SunFacingTriangles(PrimitiveType::Cylinder, kShadowDetailLevels - 1, pole, sun);
    ASSERT_LT(coarsest, SunFacingTriangles(PrimitiveType::Cylinder, kShadowDetailLevels - 2, pole, sun));
    EXPECT_EQ(renderer->stats().shadowTriangles, coarsest);
}

// A person-sized capsule standing on lit ground, the sun behind it at 45 degrees: its shadow, drawn
// by a stand-in a few texels across, darkens the ground between it and the camera.
TEST_F(OffscreenRender, APersonSizedCasterShadowsTheGroundInFrontOfIt) {
    REQUIRE_GL();
    Load(kCameraOnly);
    AddSun(*engine, {45, 180, 0});  // travelling down and towards the camera
    auto grey = Matte({0.8f, 0.8f, 0.8f, 1});
    AddShape(*engine, PrimitiveType::Box, {0, -2.5f, 10}, {40, 1, 40}, grey);              // top at y = -2
    AddShape(*engine, PrimitiveType::Capsule, {0, -1.1f, 10}, {0.5f, 0.9f, 0.5f}, grey);  // 1.8 m tall
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 1);  // both small: corners moved on the CPU, one draw
    // The ground 9 m ahead (1 m in front of the capsule) on the centre line, and 2 m to its side.
    Image frame = renderer->Capture();
    float pixelsPerUnit = float(kHeight) * 0.5f / std::tan(30.0f * math::kDeg2Rad);
    int row = kHeight / 2 + int(std::lround(pixelsPerUnit * 2.0f / 9.0f));
    int side = kWidth / 2 + int(std::lround(pixelsPerUnit * 2.0f / 9.0f));
    Pixel shadowed = PixelAt(frame, kWidth / 2, row), lit = PixelAt(frame, side, row);
    EXPECT_LT(Brightness(shadowed), Brightness(lit) * 3 / 4)
        << "shadowed (" << shadowed.r << ", " << shadowed.g << ", " << shadowed.b << ") lit (" << lit.r << ", "
        << lit.g << ", " << lit.b << ")";
}

// The shadow map is drawn again only when what it shows changes: the same shadow on every
// frame of a still scene, one redraw when a caster moves or the sun turns, none for a change
// that casts nothing.
TEST_F(OffscreenRender, AStillSceneKeepsItsShadowMapAndAMovedCasterRedrawsItOnce) {
    REQUIRE_GL();
    Load(kCameraOnly);
    GameObject* sun = AddSun(*engine, {45, 180, 0});
    auto grey = Matte({0.8f, 0.8f, 0.8f, 1});
    AddShape(*engine, PrimitiveType::Box, {0, -2.5f, 10}, {40, 1, 40}, grey);
    GameObject* pillar = AddShape(*engine, PrimitiveType::Box, {0, -1.1f, 10}, {0.6f, 1.8f, 0.6f}, grey);
    auto draws = [&] {
        engine->Frame(1.0f / 60);
        return renderer->stats().shadowMapDraws;
    };
    EXPECT_EQ(draws(), 1);
    Image first = renderer->Capture();
    EXPECT_EQ(draws(), 0);
    EXPECT_EQ(draws(), 0);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 0);
    EXPECT_EQ(CompareImages(first, renderer->Capture(), 0).maxChannelDelta, 0);  // the kept map still shadows
    pillar->transform()->setPosition({1, -1.1f, 10});
    EXPECT_EQ(draws(), 1);
    EXPECT_EQ(draws(), 0);
    EXPECT_GT(CompareImages(first, renderer->Capture(), 8).differingPixels, 0.0);
    sun->transform()->setEulerAngles({50, 170, 0});
    EXPECT_EQ(draws(), 1);
    AddShape(*engine, PrimitiveType::Box, {3, -1.1f, 10}, {0.6f, 1.8f, 0.6f}, grey)
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;
    EXPECT_EQ(draws(), 0);
}

// A walking caster is drawn over a kept copy of the still ones: while it moves each frame redraws
// only its own shadow (the old one wiped by the copy), a small step of the camera keeps the whole
// map, and once it has stood still for a while it joins the still layer again, the picture the
// same as drawn in one go.
TEST_F(OffscreenRender, AMovingCasterRedrawsOnlyItselfOverTheKeptLayerOfStillCasters) {
    REQUIRE_GL();
    Load(kCameraOnly);
    GameObject* sun = AddSun(*engine, {45, 180, 0});
    auto grey = Matte({0.8f, 0.8f, 0.8f, 1});
    AddShape(*engine, PrimitiveType::Box, {0, -2.5f, 10}, {40, 1, 40}, grey);
    AddShape(*engine, PrimitiveType::Box, {-2, -1.1f, 10}, {0.6f, 1.8f, 0.6f}, grey);
    GameObject* walker = AddShape(*engine, PrimitiveType::Box, {1, -1.1f, 10}, {0.6f, 1.8f, 0.6f}, grey);
    struct Drawn {
        int layer, map, calls;
        long long triangles;
    };
    auto frame = [&] {
        engine->Frame(1.0f / 60);
        const FrameStats& s = renderer->stats();
        return Drawn{s.shadowLayerDraws, s.shadowMapDraws, s.shadowDrawCalls, s.shadowTriangles};
    };
    EXPECT_EQ(frame().layer, 1);
    walker->transform()->setPosition({1.5f, -1.1f, 10});
    EXPECT_EQ(frame().layer, 1);  // it left the still layer
    for (float x : {2.0f, 2.5f, 3.0f}) {
        walker->transform()->setPosition({x, -1.1f, 10});
        Drawn d = frame();
        EXPECT_EQ(d.layer, 0) << x;
        EXPECT_EQ(d.map, 1) << x;
        EXPECT_EQ(d.calls, 1) << x;
        EXPECT_EQ(d.triangles, SunFacingTriangles(PrimitiveType::Box, 0, walker, sun)) << x;
    }
    Image walking = renderer->Capture();
    Camera::main()->transform()->setPosition({0.02f, 0, 0.02f});
    Drawn stepped = frame();
    EXPECT_EQ(stepped.map, 0);
    EXPECT_EQ(stepped.calls, 0);
    Camera::main()->transform()->setPosition({0, 0, 0});
    int layerDraws = 0;
    for (int i = 0; i < 40; ++i) layerDraws += frame().layer;
    EXPECT_EQ(layerDraws, 1);  // settled: drawn into the layer once
    EXPECT_EQ(frame().map, 0);
    EXPECT_EQ(CompareImages(walking, renderer->Capture(), 0).maxChannelDelta, 0);
}

// Under a sun that turns frame after frame the kept layer would be redrawn every frame, so every
// caster goes straight into the map; once the sun stops the layer is drawn again, showing the same.
TEST_F(OffscreenRender, ATurningSunDrawsStraightIntoTheMapAndTheLayerComesBackWhenItStops) {
    REQUIRE_GL();
    Load(kCameraOnly);
    GameObject* sun = AddSun(*engine, {45, 180, 0});
    auto grey = Matte({0.8f, 0.8f, 0.8f, 1});
    AddShape(*engine, PrimitiveType::Box, {0, -2.5f, 10}, {40, 1, 40}, grey);
    AddShape(*engine, PrimitiveType::Box, {-1, -1.1f, 10}, {0.6f, 1.8f, 0.6f}, grey);
    engine->Frame(1.0f / 60);
    for (float turn : {1.0f, 2.0f, 3.0f}) {
        sun->transform()->setEulerAngles({45 + turn, 180, 0});
        engine->Frame(1.0f / 60);
        EXPECT_EQ(renderer->stats().shadowMapDraws, 1) << turn;
        EXPECT_EQ(renderer->stats().shadowLayerDraws, turn == 1.0f ? 1 : 0) << turn;
    }
    Image turning = renderer->Capture();
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().shadowLayerDraws, 1);
    EXPECT_EQ(CompareImages(turning, renderer->Capture(), 0).maxChannelDelta, 0);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().shadowMapDraws, 0);
}

TEST_F(OffscreenRender, HiddenDestroyedAndOffscreenRenderersAreNotDrawn) {
    REQUIRE_GL();
    Load(kCameraOnly);
    GameObject* a = AddBox(*engine, {0, 0, 5});
    GameObject* b = AddBox(*engine, {1, 0, 5});
    GameObject* c = AddBox(*engine, {-1, 0, 5});
    AddBox(*engine, {0, 0, -5});  // behind the camera
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().instances, 3);
    a->SetActive(false);
    b->GetComponent<MeshRenderer>()->setEnabled(false);
    engine->Destroy(c);
    engine->Frame(1.0f / 60);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().instances, 0);
    a->SetActive(true);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().instances, 1);
}

TEST_F(OffscreenRender, SwappingThePostProcessProfileChangesTheLookAtRunTime) {
    REQUIRE_GL();
    Load(kCameraOnly);
    GameObject* box = AddBox(*engine, {0, 0, 3}, Solid({0.9f, 0.1f, 0.1f, 1}));
    box->transform()->setLocalScale({4, 4, 1});
    auto* volume = engine->CreateGameObject("Volume")->AddComponent<PostProcessVolume>();
    engine->Frame(1.0f / 60);
    Pixel plain = PixelAt(renderer->Capture(), kWidth / 2, kHeight / 2);
    EXPECT_GT(plain.r, 200);
    EXPECT_LT(plain.g, 60);

    volume->profile = Content::Load<PostProcessProfile>("render/grey");
    ASSERT_TRUE(volume->profile);
    engine->Frame(1.0f / 60);
    Image grey = renderer->Capture();
    Pixel centre = PixelAt(grey, kWidth / 2, kHeight / 2);
    EXPECT_NEAR(centre.r, centre.g, 2);
    EXPECT_NEAR(centre.g, centre.b, 2);
    // The vignette darkens the corners of the (black-bordered) frame only; the box fills the centre.
    Pixel corner = PixelAt(grey, 2, 2);
    EXPECT_LE(corner.r, centre.r);

    volume->weight = 0.5f;
    engine->Frame(1.0f / 60);
    Pixel half = PixelAt(renderer->Capture(), kWidth / 2, kHeight / 2);
    EXPECT_GT(half.r, half.g + 40);  // half-way back to red
    EXPECT_LT(half.r, plain.r);

    volume->profile = nullptr;
    engine->Frame(1.0f / 60);
    Pixel back = PixelAt(renderer->Capture(), kWidth / 2, kHeight / 2);
    EXPECT_EQ(back.r, plain.r);
    EXPECT_EQ(back.g, plain.g);
}

TEST_F(OffscreenRender, ScreenshotWritesTheLastFrameAsPng) {
    REQUIRE_GL();
    Load(kCameraOnly);
    AddBox(*engine, {0, 0, 3}, Solid({0, 1, 0, 1}));
    engine->Frame(1.0f / 60);
    std::string path = ::testing::TempDir() + "/render-shot.png";
    std::remove(path.c_str());
    ASSERT_TRUE(SaveScreenshot(*engine, path));
    Image read;
    ASSERT_TRUE(LoadPng(path, read));
    EXPECT_EQ(read.width, kWidth);
    EXPECT_EQ(read.height, kHeight);
    Pixel c = PixelAt(read, kWidth / 2, kHeight / 2);
    EXPECT_GT(c.g, 200);
    EXPECT_LT(c.r, 40);
}

TEST_F(OffscreenRender, ScreenshotToAnUnwritablePathFailsWithOneLine) {
    REQUIRE_GL();
    Load(kCameraOnly);
    engine->Frame(1.0f / 60);
    LogCapture log;
    EXPECT_FALSE(SaveScreenshot(*engine, "/nonexistent-dir/shot.png"));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("/nonexistent-dir/shot.png"), std::string::npos);
}

TEST_F(OffscreenRender, MissingTextureWarnsOnceAndDrawsUntextured) {
    REQUIRE_GL();
    Load(kCameraOnly);
    auto m = Solid({1, 1, 1, 1});
    m->texture = "no/such/picture";
    AddBox(*engine, {0, 0, 3}, m);
    LogCapture log;
    for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60);
    auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("texture 'no/such/picture' cannot be loaded", 0), 0u) << warnings[0];
    Pixel c = PixelAt(renderer->Capture(), kWidth / 2, kHeight / 2);
    EXPECT_GT(c.r, 240);
    EXPECT_GT(c.b, 240);
}

TEST_F(OffscreenRender, WithoutACameraTheFrameIsBlack) {
    REQUIRE_GL();
    AddBox(*engine, {0, 0, 3});
    engine->Frame(1.0f / 60);
    Pixel c = PixelAt(renderer->Capture(), kWidth / 2, kHeight / 2);
    EXPECT_EQ(c.r + c.g + c.b, 0);
    EXPECT_EQ(renderer->stats().instances, 0);
}

TEST_F(OffscreenRender, SeeThroughMaterialsBlendOverWhatIsBehind) {
    REQUIRE_GL();
    Load(kCameraOnly);
    GameObject* back = AddBox(*engine, {0, 0, 6}, Solid({1, 0, 0, 1}));
    back->transform()->setLocalScale({10, 10, 1});
    auto glass = Solid({0, 0, 1, 1});
    glass->transparent = true;
    glass->SetFloat("_Alpha", 0.5f);
    GameObject* pane = AddBox(*engine, {0, 0, 3}, glass);
    pane->transform()->setLocalScale({2, 2, 0.1f});
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->lastDrawList().blended.size(), 1u);
    Pixel c = PixelAt(renderer->Capture(), kWidth / 2, kHeight / 2);
    // Two faces of the pane's box each blend half of blue over what lies behind.
    EXPECT_GT(c.r, 30);
    EXPECT_GT(c.b, 100);
}

TEST_F(OffscreenRender, ParticlesAndLinesDrawInFrontOfTheCamera) {
    REQUIRE_GL();
    Load(kCameraOnly);
    engine->Frame(1.0f / 60);
    Image empty = renderer->Capture();

    GameObject* lineObj = engine->CreateGameObject("Line");
    auto* line = lineObj->AddComponent<LineRenderer>();
    line->positions = {{-3, -1, 5}, {3, -1, 5}};
    line->startWidth = line->endWidth = 0.4f;
    line->SetColors({0, 1, 0, 1}, {0, 1, 0, 1});
    GameObject* fx = engine->CreateGameObject("Sparks");
    fx->transform()->setPosition({0, 1, 5});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->startSpeed = 0;
    ps->startSize = 1.5f;
    ps->startColor = {1, 0.5f, 0, 1};
    ps->emissionRate = 0;
    ps->shape = ParticleShape::Point;
    EmitParams at;
    at.position = Vec3(0.0f);
    ps->Emit(at, 1);
    engine->Frame(1.0f / 60);
    Image drawn = renderer->Capture();
    EXPECT_EQ(renderer->lastDrawList().unlit.size(), 2u);

    // The ribbon lies below the centre, the spot above it (image rows grow downward).
    int lineRow = kHeight / 2 + int(1.0f / 5.0f / std::tan(30 * math::kDeg2Rad) * kHeight / 2);
    Pixel onLine = PixelAt(drawn, kWidth / 2, lineRow);
    EXPECT_GT(onLine.g, 200);
    EXPECT_EQ(PixelAt(empty, kWidth / 2, lineRow).g, 0);
    int spotRow = kHeight / 2 - int(1.0f / 5.0f / std::tan(30 * math::kDeg2Rad) * kHeight / 2);
    Pixel onSpot = PixelAt(drawn, kWidth / 2, spotRow);
    EXPECT_GT(onSpot.r, 150);
    EXPECT_GT(onSpot.g, 60);
}

TEST_F(OffscreenRender, OverlayTextIsDrawnAboveTheScene) {
    REQUIRE_GL();
    Load(kCameraOnly);
    renderer->AddSource([](DrawList& list, Font& font) {
        list.overlay.push_back({{0, 0, 320, 40}, {0, 0, 1, 1}, {0.2f, 0.2f, 0.8f, 1}});
        font.Layout("SCORE 120", {0, 0, 320, 40}, 24, {1, 1, 1, 1}, TextAnchor::MiddleCenter, false, list.overlay);
    });
    engine->Frame(1.0f / 60);
    Image img = renderer->Capture();
    int white = 0, panel = 0;
    for (int y = kHeight - 40; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Pixel p = PixelAt(img, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
            if (p.b > 180 && p.r < 70) ++panel;
        }
    EXPECT_GT(white, 150);   // glyph pixels
    EXPECT_GT(panel, 5000);  // the panel behind them
    EXPECT_EQ(PixelAt(img, kWidth / 2, 10).b, 0);  // nothing above the panel
}

TEST(OffscreenScreenshot, WithoutPerFrameDrawingTheScreenshotDrawsTheCurrentState) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetStdout(false);
    {
        Engine engine;
        RegisterCoreTypes();
        RegisterCameraComponent();
        RegisterRenderTypes();
        RenderOptions o;
        o.width = 64;
        o.height = 36;
        o.offscreen = true;
        o.drawEveryFrame = false;
        if (!InstallRender(engine, o)) {
            Log::SetStdout(true);
            QV_SKIP_WITHOUT_GL("no offscreen GL context");
        }
        GameObject* cam = engine.CreateGameObject("Cam");
        cam->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
        engine.Frame(1.0f / 60);
        engine.Frame(1.0f / 60);
        EXPECT_EQ(engine.GetService<Renderer>()->stats().drawCalls, 0);  // nothing drawn while running
        std::string path = ::testing::TempDir() + "/current-state.png";
        ASSERT_TRUE(SaveScreenshot(engine, path));
        Image img;
        ASSERT_TRUE(LoadPng(path, img));
        EXPECT_EQ(img.width, 64);
        EXPECT_EQ(img.at(32, 18)[2], 255);
    }
    Log::SetStdout(true);
}

namespace {
// Lit grey ground 2 m below a camera that looks down at it at 45 degrees, the sun straight
// above; brightness of the ground at a world point on it.
struct ShadowStage {
    Engine& engine;
    Renderer& renderer;
    explicit ShadowStage(Engine& e, Renderer& r) : engine(e), renderer(r) {
        Camera::main()->transform()->setEulerAngles({45, 0, 0});
        AddSun(e, {90, 0, 0});
        AddShape(e, PrimitiveType::Box, {0, -2.5f, 10}, {60, 1, 60}, Matte({0.8f, 0.8f, 0.8f, 1}));  // top at y = -2
    }
    int BrightnessAt(const Image& frame, const Vec3& world) {
        Vec3 screen = Camera::main()->WorldToScreenPoint(world);
        return Brightness(PixelAt(frame, int(screen.x), frame.height - 1 - int(screen.y)));
    }
};
}  // namespace

// A box above and behind the camera, out of its view, still shadows the ground the camera sees.
TEST_F(OffscreenRender, CastersOutOfViewStillShadowWhatTheCameraSees) {
    REQUIRE_GL();
    Load(kCameraOnly);
    ShadowStage stage(*engine, *renderer);
    // The camera at the origin sees the ground from about 2 m ahead; the box hangs over the ground
    // 2.5 m ahead, 2 m above the camera: above the top of the view.
    GameObject* box = AddShape(*engine, PrimitiveType::Box, {0, 2, 2.5f}, {1.5f, 0.5f, 1.5f});
    engine->Frame(1.0f / 60);
    EXPECT_EQ(renderer->stats().instances, 1);  // only the ground is on screen
    Image frame = renderer->Capture();
    int under = stage.BrightnessAt(frame, {0, -2, 2.5f}), beside = stage.BrightnessAt(frame, {2.5f, -2, 2.5f});
    EXPECT_LT(under, beside * 3 / 4) << "under the box " << under << ", beside it " << beside;

    box->GetComponent<MeshRenderer>()->castShadows = false;
    engine->Frame(1.0f / 60);
    EXPECT_GT(stage.BrightnessAt(renderer->Capture(), {0, -2, 2.5f}), beside * 9 / 10);
}

// The shadow map keeps no trace of earlier frames: a shadow moves with its caster.
TEST_F(OffscreenRender, AShadowMovesWithItsCaster) {
    REQUIRE_GL();
    Load(kCameraOnly);
    ShadowStage stage(*engine, *renderer);
    const Vec3 left{-1.5f, -2, 4}, right{1.5f, -2, 4};  // ground points either side of the centre line
    GameObject* box = AddShape(*engine, PrimitiveType::Box, left + Vec3(0, 1, 0), {1, 0.5f, 1});
    engine->Frame(1.0f / 60);
    Image before = renderer->Capture();
    int lit = stage.BrightnessAt(before, right);
    EXPECT_LT(stage.BrightnessAt(before, left), lit * 3 / 4);

    box->transform()->setPosition(right + Vec3(0, 1, 0));
    for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60);
    Image after = renderer->Capture();
    EXPECT_GT(stage.BrightnessAt(after, left), lit * 9 / 10);
    EXPECT_LT(stage.BrightnessAt(after, right), lit * 3 / 4);
}

// The splash and the ad facade ask for a screen that never sleeps; the window honours it both ways.
TEST_F(OffscreenRender, TheScreenSaverIsOffExactlyWhileTheScreenMayNeverSleep) {
    REQUIRE_GL();
    engine::WindowEvent e;
    for (bool never : {true, false, true}) {
        engine::Screen::setSleepTimeoutNever(never);
        while (renderer->window().Poll(e)) {}
        EXPECT_EQ(renderer->window().screenSaverEnabled(), !never) << "never sleep: " << never;
    }
    engine::Screen::setSleepTimeoutNever(false);
}
