/*
 * Builds small scenes in an Engine, gathers them into a DrawList and checks what would be drawn,
 * without drawing it. The SceneGather tests create objects, call Gather and inspect the culling,
 * sorting, detail levels, light, fog and post-processing of the result. Each Gather starts from an
 * empty list, so a test can change the scene and gather again to see the effect. The other tests
 * call helper functions directly: the choice of shadow detail, the mapping from material values to
 * a surface look, and the building of ribbons.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/effects/Material.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

// The gather runs without any GL: these tests need no display.
class SceneGather : public ::testing::Test {
protected:
    // Types are registered before a component is added. The camera keeps its default position, and
    // the tests rely on it being at the origin and looking along +z: a box at z = 10 is seen and
    // one at z = -10 is behind it.
    void SetUp() override {
        RegisterCoreTypes();
        RegisterCameraComponent();
        RegisterRenderTypes();
        GameObject* cam = engine.CreateGameObject("Cam");
        cam->setTag("MainCamera");
        cam->AddComponent<Camera>();
    }
    // With no material given, the renderer's material is null, which the gather has to accept.
    GameObject* Box(const Vec3& at, std::shared_ptr<Material> m = nullptr) {
        GameObject* go = engine.CreateGameObject("Box");
        go->transform()->setPosition(at);
        go->AddComponent<MeshFilter>();
        go->AddComponent<MeshRenderer>()->material = std::move(m);
        return go;
    }
    DrawList Gather() {
        DrawList l;
        GatherScene(engine, l);
        return l;
    }
    Engine engine;
};

TEST_F(SceneGather, KeepsOnlyWhatTheCameraCanSee) {
    Box({0, 0, 10});
    Box({0, 0, -10});     // behind
    Box({0, 0, 5000});    // past the far plane
    Box({500, 0, 10});    // far to the side
    // Culling must go by the extent of the shape: part of this one lies beyond the near plane and
    // can be seen.
    Box({0, 0, 0.35f});   // straddles the near plane: kept
    EXPECT_EQ(Gather().opaque.size(), 2u);
}

TEST_F(SceneGather, ARendererWithoutAMeshFilterDrawsNothing) {
    engine.CreateGameObject("Bare")->AddComponent<MeshRenderer>();
    EXPECT_TRUE(Gather().opaque.empty());
}

TEST_F(SceneGather, SortsBlendedDrawsFarToNearAndGroupsOpaqueOnesByMaterial) {
    auto glass = std::make_shared<Material>();
    glass->transparent = true;
    auto a = std::make_shared<Material>(), b = std::make_shared<Material>();
    Box({0, 0, 5}, glass);
    Box({0, 0, 20}, glass);
    Box({0, 0, 10}, glass);
    // Materials alternate b, a, b, a, b, a. In creation order no two neighbours match and there
    // would be six runs of one; grouping by material gives two runs of three.
    for (int i = 0; i < 6; ++i) Box({float(i), 0, 10}, i % 2 ? a : b);
    DrawList l = Gather();
    // Blended draws must come far to near because each is mixed with what is already behind it.
    // The depths 5, 20, 10 have to come out as 20, 10, 5.
    ASSERT_EQ(l.blended.size(), 3u);
    EXPECT_GT(l.blended[0].viewDepth, l.blended[1].viewDepth);
    EXPECT_GT(l.blended[1].viewDepth, l.blended[2].viewDepth);
    // A run joins neighbours in the list, so the counts show the order of the opaque draws as well
    // as the grouping.
    auto runs = InstanceRuns(l.opaque);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].count, 3u);
    EXPECT_EQ(runs[1].count, 3u);
}

TEST_F(SceneGather, TakesTheFirstEnabledLightAndSettings) {
    GameObject* sun = engine.CreateGameObject("Sun");
    // A turn of 90 degrees about x takes the forward axis from +z to -y, hence the expected
    // direction.y of -1.
    sun->transform()->setEulerAngles({90, 0, 0});  // straight down
    auto* light = sun->AddComponent<Light>();
    light->color = {1, 0.5f, 0.25f, 1};
    light->intensity = 2;
    engine.CreateGameObject("Second")->AddComponent<Light>()->intensity = 7;
    auto* s = engine.CreateGameObject("Settings")->AddComponent<RenderSettings>();
    s->fog = true;
    s->fogEndDistance = 5;
    s->fogStartDistance = 10;  // inverted by mistake: the end is kept past the start

    DrawList l = Gather();
    ASSERT_TRUE(l.light.present);
    EXPECT_NEAR(l.light.direction.y, -1.0f, 1e-4f);
    // The gathered colour already includes the intensity: red is 1 * 2 = 2 and blue is 0.25 * 2 =
    // 0.5.
    EXPECT_FLOAT_EQ(l.light.color.r, 2.0f);
    EXPECT_FLOAT_EQ(l.light.color.b, 0.5f);
    EXPECT_TRUE(l.fog);
    // The settings hold end 5 and start 10. The gather must repair this, since a fog range that is
    // empty or negative gives no usable gradient.
    EXPECT_GT(l.fogEnd, l.fogStart);

    // With the first light off the next enabled one is taken: its default white times intensity 7
    // gives red 7.
    light->setEnabled(false);
    EXPECT_FLOAT_EQ(Gather().light.color.r, 7.0f);
}

TEST_F(SceneGather, BlendsVolumesInEnableOrderByWeight) {
    auto grey = std::make_shared<PostProcessProfile>();
    grey->saturation = 0;
    auto dark = std::make_shared<PostProcessProfile>();
    dark->vignette = 1;
    // Volumes are created in the order in which they should be blended, V1 and then V2; swapping
    // them would change the first result.
    auto* v1 = engine.CreateGameObject("V1")->AddComponent<PostProcessVolume>();
    v1->profile = grey;
    v1->weight = 0.5f;
    auto* v2 = engine.CreateGameObject("V2")->AddComponent<PostProcessVolume>();
    v2->profile = dark;
    engine.CreateGameObject("Empty")->AddComponent<PostProcessVolume>();  // no profile: no change

    PostProcessLook look = Gather().post;
    EXPECT_FLOAT_EQ(look.saturation, 1.0f);  // v2 (weight 1) replaces everything before it
    EXPECT_FLOAT_EQ(look.vignette, 1.0f);
    // At weight 0 the second volume has no influence and the first one shows: halfway from the
    // neutral saturation 1 to its 0 is 0.5, and the vignette stays 0.
    v2->weight = 0;
    look = Gather().post;
    EXPECT_FLOAT_EQ(look.saturation, 0.5f);
    EXPECT_FLOAT_EQ(look.vignette, 0.0f);
}

TEST_F(SceneGather, DrawsSmallDistantRoundShapesWithFewerTriangles) {
    for (float z : {3.0f, 400.0f}) {
        GameObject* go = Box({0, 0, z});
        go->GetComponent<MeshFilter>()->mesh = PrimitiveType::Sphere;
    }
    DrawList l = Gather();
    ASSERT_EQ(l.opaque.size(), 2u);
    // The order of opaque draws is not depth order by contract here, so near and far are told
    // apart by viewDepth and the other element is found by address.
    const MeshDraw& nearOne = l.opaque[0].viewDepth < l.opaque[1].viewDepth ? l.opaque[0] : l.opaque[1];
    const MeshDraw& farOne = &nearOne == &l.opaque[0] ? l.opaque[1] : l.opaque[0];
    // Comparing pointers is enough, because Mesh::Primitive returns the same shared mesh for the
    // same shape and level.
    EXPECT_EQ(nearOne.mesh, Mesh::Primitive(PrimitiveType::Sphere, 0));
    EXPECT_EQ(farOne.mesh, Mesh::Primitive(PrimitiveType::Sphere, kPrimitiveDetailLevels - 1));
}

TEST(ShadowDetail, CastersAFewTexelsAcrossGetTheShadowOnlyStandIns) {
    // Levels from kPrimitiveDetailLevels up to kShadowDetailLevels - 1 are the shadow-only ones; a
    // higher number means a coarser mesh.
    EXPECT_EQ(ShadowDetailForTexels(1.0f), kShadowDetailLevels - 1);  // four corners a ring
    EXPECT_EQ(ShadowDetailForTexels(2.5f), kPrimitiveDetailLevels);   // six
    // Larger ones get the camera's level of a sphere of that size in pixels (whose bounding radius
    // is sqrt(3) times its round one).
    for (float r : {5.0f, 15.0f, 40.0f}) EXPECT_EQ(ShadowDetailForTexels(r), DetailForPixels(r * std::sqrt(3.0f))) << r;
    // The loop above compares two functions with each other and would still pass if both shifted
    // together. These fixed levels pin the result: 5 texels correspond to about 8.7 pixels, 15 to
    // 26 and 40 to 69.
    EXPECT_EQ(ShadowDetailForTexels(5.0f), 2);
    EXPECT_EQ(ShadowDetailForTexels(15.0f), 1);
    EXPECT_EQ(ShadowDetailForTexels(40.0f), 0);
}

TEST_F(SceneGather, UsesARunTimeMeshInPlaceOfTheDesignerShape) {
    GameObject* go = Box({0, 0, 10});
    // Build gives a mesh of its own, so finding this very pointer in the draw proves that the
    // run-time mesh was used and not the shared quad.
    auto custom = Mesh::Build(PrimitiveType::Quad);
    go->GetComponent<MeshFilter>()->SetMesh(custom);
    ASSERT_EQ(Gather().opaque.size(), 1u);
    EXPECT_EQ(Gather().opaque[0].mesh, custom);
    // Choosing a primitive must drop the mesh set before, or the custom one would go on being
    // drawn. At z = 10 the sphere is still near enough for the default detail level.
    go->GetComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Sphere);
    EXPECT_EQ(Gather().opaque[0].mesh, Mesh::Primitive(PrimitiveType::Sphere));
}

struct LookCase {
    const char* property;
    float value;
    float alpha;        // resulting opacity of a white material
    // Blue comes before red in this struct, and the cases below fill it by position.
    float emissionB;    // resulting blue emission
    float emissionR;
};

class NamedFloat : public ::testing::TestWithParam<LookCase> {};

// The float is stored under its name, and LookOf turns the names it knows into opacity or
// emission. Checking all three values also shows that a glow leaves the opacity at 1.
TEST_P(NamedFloat, MapsToAVisibleEffect) {
    Material m;
    m.SetFloat(GetParam().property, GetParam().value);
    SurfaceLook look = LookOf(&m);
    EXPECT_NEAR(look.color.a, GetParam().alpha, 1e-4f);
    EXPECT_NEAR(look.emission.b, GetParam().emissionB, 1e-4f);
    EXPECT_NEAR(look.emission.r, GetParam().emissionR, 1e-4f);
}

// The glow of _Panner grows in proportion and is full at 0.25: half of that, 0.125, gives half the
// blue (0.5) and half the red (0.075). A name without a mapping, such as _Other, leaves the plain
// white look.
INSTANTIATE_TEST_SUITE_P(Materials, NamedFloat,
                         ::testing::Values(LookCase{"_Alpha", 0.25f, 0.25f, 0, 0},
                                           LookCase{"_Alpha", 3.0f, 1.0f, 0, 0},     // clamped
                                           LookCase{"_Alpha", -1.0f, 0.0f, 0, 0},
                                           LookCase{"_Panner", 0.25f, 1.0f, 1.0f, 0.15f},  // full suit glow
                                           LookCase{"_Panner", 0.125f, 1.0f, 0.5f, 0.075f},
                                           LookCase{"_Panner", 0.0f, 1.0f, 0, 0},
                                           LookCase{"_Flame", 1.0f, 1.0f, 0.08f, 1.0f},
                                           LookCase{"_Other", 1.0f, 1.0f, 0, 0}));

TEST(SurfaceLook, OpacityBelowOneIsDrawnBlended) {
    Material m;
    EXPECT_FALSE(LookOf(&m).blended());
    m.SetFloat("_Alpha", 0.5f);
    EXPECT_TRUE(LookOf(&m).blended());
    // A null material is allowed and gives an opaque look.
    EXPECT_FALSE(LookOf(nullptr).blended());
}

TEST(Ribbon, SpansItsWidthAcrossTheLineAndFacesTheCamera) {
    CameraView cam;
    cam.position = {0, 0, -10};
    UnlitDraw d;
    // One segment gives two triangles, six vertices. The single width of 2 serves both points, and
    // the zero vector as the last argument asks for a ribbon turned to the camera; a non-zero one
    // is the normal of the surface it lies on.
    AppendRibbon(d, cam, {{0, 0, 0}, {4, 0, 0}}, {2.0f}, {}, Vec3(0.0f));
    ASSERT_EQ(d.vertices.size(), 6u);
    for (const ColorVertex& v : d.vertices) {
        EXPECT_NEAR(std::abs(v.position.y), 1.0f, 1e-5f);  // half the width above and below
        EXPECT_NEAR(v.position.z, 0.0f, 1e-5f);            // in the plane facing the camera
    }
    UnlitDraw flat;
    AppendRibbon(flat, cam, {{0, 0, 0}, {4, 0, 0}}, {2.0f}, {}, Vec3(0, 1, 0));  // lying on the ground
    // With the normal along y and the line along x, the width runs along z, so no vertex leaves
    // the plane y = 0.
    for (const ColorVertex& v : flat.vertices) EXPECT_NEAR(v.position.y, 0.0f, 1e-5f);
    UnlitDraw none;
    // A single point has no segment, so nothing is appended.
    AppendRibbon(none, cam, {{0, 0, 0}}, {}, {}, Vec3(0.0f));
    EXPECT_TRUE(none.vertices.empty());
}
