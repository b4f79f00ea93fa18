/*
 * Loads the City scene into an engine inside the test process and checks it through the navmesh,
 * the physics queries and, last, a rendered picture. The suite's setup registers types, installs
 * services, loads the scene and runs two frames, and the tests then query that one shared engine.
 * The fixed-shot test also reads the gameplay scene's YAML, works out where its cameras stand and
 * tests those points against the city's colliders. Since the engine outlives each test, an object
 * that a test adds to it has to be removed again.
 */
#include <gtest/gtest.h>
#include "tests/common/SkipWithoutGl.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdSdk.h"
#include "engine/animation/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraModule.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/content/ScreenTransition.h"
#include "engine/core/Log.h"
#include "engine/effects/EffectsModule.h"
#include "engine/input/InputModule.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/StaticGeometry.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/timeline/TimelineModule.h"
#include "engine/ui/UIModule.h"
#include "game/GameModule.h"

#include <yaml-cpp/yaml.h>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr uint32_t kDefaultLayerMask = 1u << 0;  // what the hero's ground and forward rays see
constexpr float kPavement = 0.15f;               // metres above the street

// Runs before the engine is created and the scene is loaded, so the component types are known by
// the time the content is read.
void RegisterEverything() {
    RegisterContentTypes();
    RegisterScreenTransitionTypes();
    ads::RegisterAdSdkTypes();
    RegisterAnimationTypes();
    RegisterInputTypes();
    RegisterAudioTypes();
    RegisterEffectsTypes();
    RegisterCameraTypes();
    RegisterTimelineTypes();
    ui::RegisterUITypes();
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
    RegisterRenderTypes();
    game::RegisterGameTypes();
}

// The City scene, loaded once for all tests (its bake is the slow part).
class City : public ::testing::Test {
protected:
    // The order matters: the content root is set before anything is loaded, and physics and
    // navigation are installed before the scene arrives, so that the first frame can already bake
    // it.
    static void SetUpTestSuite() {
        RegisterEverything();
        engine = new Engine();
        Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");
        SceneManager::Install(*engine);
        InstallPhysics(*engine);
        InstallNavigation(*engine);
        LogCapture capture;
        scene = Content::LoadScene(*engine, "City");
        engine->Frame(kDt);  // the navmesh service sees the new scene and bakes
        engine->Frame(kDt);
        // The capture is local to this function, so its lines are copied to the heap for the test
        // that examines them later.
        loadLines = new std::vector<std::string>(capture.Lines());
    }
    static void TearDownTestSuite() {
        delete engine;
        delete loadLines;
        engine = nullptr;
    }

    // The result of the call itself is dropped, because callers read the outcome from the path's
    // status and corners. The mask lets the path use every navigation area.
    static NavMeshPath Path(const Vec3& from, const Vec3& to) {
        NavMeshPath path;
        NavMesh::CalculatePath(from, to, NavArea::kAllAreas, path);
        return path;
    }

    // These are static because gtest builds a new fixture object for each test; ordinary members
    // would lose the loaded scene between tests.
    static inline Engine* engine = nullptr;
    static inline Scene* scene = nullptr;
    static inline std::vector<std::string>* loadLines = nullptr;
};

TEST_F(City, LoadsQuietlySwitchesItsEnvironmentOnAndBakesItsNavmesh) {
    ASSERT_NE(scene, nullptr);
    // Every captured line must begin with the info tag, so a single warning or error during
    // loading or baking fails the test and is printed.
    for (const std::string& line : *loadLines) EXPECT_EQ(line.rfind("[info]", 0), 0u) << line;
    GameObject* environment = engine->Find("Environment");
    ASSERT_NE(environment, nullptr) << "CityActivator switches the environment on";
    EXPECT_TRUE(environment->activeInHierarchy());
    EXPECT_TRUE(NavMesh::HasData());
}

TEST_F(City, WalkersGetBetweenStreetsAndUpRampsAndStepsToTheLowRoofs) {
    struct Case {
        const char* what;
        Vec3 from, to;
    };
    // Heights are written as the pavement plus the height above it: the east house roof is at 0.15
    // + 4.3 = 4.45.
    const Case cases[] = {
        {"across town, street to street", {-20, 0, -30}, {60, 0, 30}},
        {"round the outer street", {-60, 0, -60}, {60, 0, 60}},
        {"up the ramp onto the east house", {20, 0, 0}, {42, kPavement + 4.3f, 4}},
        {"up two flights onto the west hall", {-20, 0, 0}, {-45, kPavement + 3, 0}},
        {"up the steps onto the south terrace", {0, 0, -60}, {2, kPavement + 1.5f, -33}},
        {"up the side ramp onto the south terrace", {-20, 0, -34}, {-4, kPavement + 1.5f, -35}},
        {"into the park", {20, 0, 20}, {6, kPavement, 46}},
    };
    for (const Case& c : cases) {
        NavMeshPath path = Path(c.from, c.to);
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << c.what;
        // This must stop the test before the next line, since calling back() on an empty vector is
        // undefined. The last corner may lie up to half a metre from the goal, as a path ends on
        // the mesh and not exactly at the given point.
        ASSERT_FALSE(path.corners.empty()) << c.what;
        EXPECT_LT(glm::length(path.corners.back() - c.to), 0.5f) << c.what;
    }
}

TEST_F(City, TowerRoofsAndTheLedgeAreNotReachableOnFoot) {
    struct Case {
        const char* what;
        Vec3 roof;
    };
    const Case cases[] = {
        {"the south-west glass tower", {-42, kPavement + 36.3f, -42}},
        {"the north-east glass tower", {44, kPavement + 36.3f, 44}},
        {"the south-east brick block", {33, kPavement + 22.3f, -46}},
        {"the north-west office", {-44, kPavement + 12.3f, 44.5f}},
        {"the practice ledge (a jump)", {-8, kPavement + 1.2f, 9}},
    };
    for (const Case& c : cases) {
        NavMeshHit onRoof;
        // Proves that navmesh exists within 1 m of the roof point. Without this, an incomplete
        // path could simply mean that nothing was baked up there, rather than that no route leads
        // to it.
        ASSERT_TRUE(NavMesh::SamplePosition(c.roof, onRoof, 1.0f)) << c.what << ": the roof has a walkable top";
        NavMeshPath path = Path({20, 0, 20}, c.roof);
        EXPECT_NE(path.status, NavMeshPathStatus::PathComplete) << c.what;
        // An unreachable goal can still give a partial path, which must end over a metre below the
        // roof. For the ledge at 0.15 + 1.2 = 1.35 the limit is 0.35, so stopping on the street at
        // 0 or the pavement at 0.15 passes.
        if (!path.corners.empty()) EXPECT_LT(path.corners.back().y, c.roof.y - 1.0f) << c.what;
    }
}

TEST_F(City, SolidPiecesAreStaticOnTheDefaultLayerAndDecorationIsNotSolid) {
    std::vector<StaticShape> shapes = CollectStaticShapes(*engine);
    ASSERT_GT(shapes.size(), 150u);
    // Layer 0 is the one bit set in kDefaultLayerMask, so a solid piece placed on another layer
    // would be missed by the rays that use that mask.
    for (const StaticShape& s : shapes)  // the pond's water alone is on the Water layer
        EXPECT_EQ(s.layer, s.object->name() == "PondWater" ? 4 : 0) << s.object->DisplayName();

    struct Case {
        const char* what;
        Vec3 above;
        float groundY;
    };
    const Case cases[] = {
        {"a street centre line is paint on the asphalt", {0, 5, 20}, 0},
        {"a pavement", {-30, 5, -30}, kPavement},
        {"the east house roof", {42, 10, 4}, kPavement + 4.3f},
        {"a glass tower roof, window bands aside", {-40, 50, -46}, kPavement + 36.3f},
    };
    // The ray falls straight down and reports the first solid surface, so each start must be above
    // what it measures: 50 for a roof at 36.45. The 2 cm tolerance is tight enough to tell the
    // pavement from the street, and a road marking with a collider standing higher than that would
    // fail.
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.above, {0, -1, 0}, hit, 100, kDefaultLayerMask)) << c.what;
        EXPECT_NEAR(hit.point.y, c.groundY, 0.02f) << c.what;
    }
}

// World positions of the gameplay scene's objects by path, from their local positions and
// rotations (scales are left out: no shot or target sits under a scaled parent).
void CollectPoses(const YAML::Node& objects, const std::string& prefix, const Vec3& origin, const Quat& turn,
                  std::map<std::string, Vec3>& out, std::vector<std::pair<std::string, YAML::Node>>& shots) {
    for (const YAML::Node& o : objects) {
        const std::string path = prefix + o["name"].as<std::string>();
        Vec3 local{0.0f};
        if (o["position"]) local = {o["position"][0].as<float>(), o["position"][1].as<float>(), o["position"][2].as<float>()};
        // An object without a rotation keeps its parent's, and one without a position sits at its
        // parent's origin.
        Quat rot = turn;
        if (o["rotation"]) rot = turn * math::Euler({o["rotation"][0].as<float>(), o["rotation"][1].as<float>(), o["rotation"][2].as<float>()});
        // The offset is turned by the parent's rotation, not the object's own, which matters only
        // to its children. With a parent at (10, 0, 0) whose turn takes +z to +x, a child at local
        // (0, 0, 2) lands at (12, 0, 0).
        const Vec3 world = origin + turn * local;
        out[path] = world;
        for (const YAML::Node& c : o["components"])
            if (c["type"].as<std::string>() == "VirtualCamera" && c["lookAt"] && !c["follow"]) shots.emplace_back(path, c);
        if (o["children"]) CollectPoses(o["children"], path + "/", world, rot, out, shots);
    }
}

// Every fixed shot of the levels (a virtual camera aimed at an object and following none) stands
// in the open and sees what it is aimed at: no building round the lens, nothing solid on the
// line to the target short of the things round it (a roof under it, the fountain at the plaza's centre).
TEST_F(City, TheLevelsFixedShotsStandInTheOpenAndSeeWhatTheyAreAimedAt) {
    const YAML::Node gameplay = YAML::LoadFile(std::string(QV_SOURCE_DIR) + "/content/scenes/Gameplay.yaml");
    std::map<std::string, Vec3> poses;
    std::vector<std::pair<std::string, YAML::Node>> shots;
    // The walk starts at the world origin with no turn; the quaternion's first number is w, so 1,
    // 0, 0, 0 is the identity. The gameplay scene is only read as YAML, never loaded into the
    // engine, so the rays below meet the city's colliders alone.
    CollectPoses(gameplay["objects"], "", Vec3{0.0f}, Quat{1, 0, 0, 0}, poses, shots);
    int checked = 0;
    for (const auto& [path, cam] : shots) {
        const std::string target = cam["lookAt"].as<std::string>();
        if (!poses.count(target)) continue;  // a bone of a prefab: only the running scene knows it
        ++checked;
        const Vec3 lens = poses[path], aim = poses[target];
        EXPECT_FALSE(Physics::CheckSphere(lens, 0.2f, kDefaultLayerMask)) << path << " stands inside something";
        RaycastHit hit;
        const float distance = glm::length(aim - lens);
        // Dividing by the distance makes the direction unit length, and the ray stops at the
        // target, so nothing behind it counts. No hit is a clear view; a hit is accepted only
        // within 2 m of the target.
        if (Physics::Raycast(lens, (aim - lens) / distance, hit, distance, kDefaultLayerMask))
            EXPECT_LT(glm::length(hit.point - aim), 2.0f) << path << " sees " << hit.collider->gameObject()->DisplayName()
                                                            << " in front of " << target;
    }
    // Shots with unresolved targets are skipped, so without this lower bound the test could pass
    // having checked nothing.
    EXPECT_GE(checked, 3) << "level 1's opening shot and level 2's intro among them";
}

// A look from a high camera, when this machine can make an offscreen GL context. The picture
// lands in the test's temp folder; it must show more than sky.
TEST_F(City, SeenFromAboveItIsMostlyCityNotSky) {
    // The final 0 keeps a video driver already set in the environment. This has to happen before
    // the renderer is installed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RenderOptions o;
    o.width = 960;
    o.height = 540;
    o.offscreen = true;
    o.vsync = false;
    o.drawEveryFrame = false;
    LogCapture capture;
    // The renderer is installed here and not in the suite's setup, so a machine without a GL
    // context skips this test alone.
    if (!InstallRender(*engine, o)) QV_SKIP_WITHOUT_GL("no offscreen GL context");
    GameObject* eye = engine->CreateGameObject("Eye");
    eye->transform()->setPosition({-70, 55, -70});
    eye->transform()->LookAt({10, 0, 10});
    auto* cam = eye->AddComponent<Camera>();
    cam->fieldOfView = 50;
    engine->Frame(kDt);
    std::string file = (std::filesystem::temp_directory_path() / "quorvalin-city.png").string();
    ASSERT_TRUE(SaveScreenshot(*engine, file));
    Image img = engine->GetService<Renderer>()->Capture();
    ASSERT_GT(img.width, 0);
    int sky = 0, total = 0;
    const Color bg = cam->backgroundColor;
    // Converts the camera's background from the 0 to 1 range to bytes by truncation, so 0.5
    // becomes 127. The comparison below allows a summed difference under 24 over the three
    // channels, which absorbs such rounding.
    const int sky8[3] = {int(bg.r * 255), int(bg.g * 255), int(bg.b * 255)};
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) {
            const uint8_t* p = img.at(x, y);
            ++total;
            if (std::abs(p[0] - sky8[0]) + std::abs(p[1] - sky8[1]) + std::abs(p[2] - sky8[2]) < 24) ++sky;
        }
    // Every fourth pixel is sampled both ways, so a 960 by 540 picture gives 240 * 135 = 32400
    // samples, of which fewer than 16200 may be sky.
    EXPECT_LT(sky, total / 2) << "see " << file;
    engine->DestroyImmediate(eye);
}

}  // namespace
