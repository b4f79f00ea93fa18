/*
 * Checks when a navmesh is baked or dropped as scenes load, wake up and go away, and which
 * colliders feed it. NavGameplay carries the request for a bake and NavCity the geometry, so
 * neither produces a navmesh alone. Frames run between a load and the check of HasData to let the
 * automatic bake happen, while a direct NavMesh::Bake has its result on return.
 */
#include "NavTestWorld.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"

namespace navtest {
namespace {

class NavMeshScenes : public World {
protected:
    // World has already installed navigation. Physics is added because the bake takes its geometry
    // from colliders, and the content root is set before any test loads a scene by name.
    NavMeshScenes() {
        RegisterContentTypes();
        InstallPhysics(engine);
        SceneManager::Install(engine);
        Content::SetRoot(std::string(QV_TEST_DIR) + "/fixtures");
    }
    // Both ends count as corners, so 2 means a straight walk and more means a detour. The checks
    // are EXPECT because an ASSERT cannot be used in a function that returns a value.
    size_t Corners(const Vec3& from, const Vec3& to) {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath(from, to, NavArea::kAllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        return path.corners.size();
    }
};

TEST_F(NavMeshScenes, BakeWhenAnEnvironmentLoadsIntoASceneThatAsksForIt) {
    LogCapture log;
    Content::LoadScene(engine, "NavGameplay");
    Frames(2);
    EXPECT_FALSE(NavMesh::HasData()) << "nothing to walk on until the environment is there";
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());

    ASSERT_TRUE(SceneManager::LoadScene("NavCity", LoadSceneMode::Additive));
    Frames(2);
    ASSERT_TRUE(NavMesh::HasData());
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
    // One entry for both loads together, so a second bake that logged would show up here.
    EXPECT_EQ(log.Texts(LogLevel::Info).size(), 1u);

    EXPECT_GT(Corners({-6, 0, 0}, {6, 0, 0}), 2u) << "around the not-walkable crate";
    EXPECT_EQ(Corners({-6, 0, 8}, {6, 0, 8}), 2u) << "through the ignored decal volume";
    EXPECT_EQ(Corners({-6, 0, -8}, {6, 0, -8}), 2u) << "through the trigger";
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 2, 0}, hit, 4));
    EXPECT_NEAR(hit.position.y, 0.0f, 1e-4f) << "the crate's top is not walkable";

    auto* guard = engine.Find("Guard")->GetComponent<NavMeshAgent>();
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(guard->isOnNavMesh());
    EXPECT_EQ(guard->speed, 5.0f);
    ASSERT_TRUE(guard->SetDestination({6, 0, 0}));
    ASSERT_TRUE(RunUntil([&] { return !guard->pathPending() && guard->remainingDistance() == 0; }));
    EXPECT_LT(glm::length(guard->transform()->position() - Vec3(6, 0, 0)), 0.01f);
}

TEST_F(NavMeshScenes, BakeWhenAnInactiveEnvironmentRootIsSwitchedOnAfterItsLoad) {
    // The environment hides its root until an activator wakes it: same scenes, new geometry.
    Content::LoadSceneFromString(engine, R"(
objects:
  - name: Environment
    active: false
    components:
      - type: NavMeshBakeSettings
    children:
      - name: Ground
        position: [0, -0.5, 0]
        components:
          - type: BoxCollider
            size: [20, 1, 20]
)", "Env", "env.yaml");
    Frames(2);
    // The settings sit under the inactive root along with the ground, so neither the request nor
    // the geometry counts yet.
    EXPECT_FALSE(NavMesh::HasData());
    for (Scene* s : engine.loadedScenes())
        for (GameObject* r : s->roots())
            if (r->name() == "Environment") r->SetActive(true);
    // Nothing is loaded at this point; switching the root on has to be enough to cause the bake.
    Frames(2);
    EXPECT_TRUE(NavMesh::HasData());
}

TEST_F(NavMeshScenes, DropTheNavmeshWhenTheSceneThatAskedForItIsGone) {
    Content::LoadScene(engine, "NavGameplay");
    // Joins the first scene instead of replacing it: NavCity alone would not be baked.
    Content::LoadScene(engine, "NavCity");
    Frames(1);
    ASSERT_TRUE(NavMesh::HasData());
    // Without the additive mode this load replaces both scenes, and the bake request goes with
    // them.
    ASSERT_TRUE(SceneManager::LoadScene("NavMenu"));
    Frames(2);
    EXPECT_FALSE(NavMesh::HasData());
}

TEST_F(NavMeshScenes, WithoutBakeSettingsBakeOnlyWhenAsked) {
    Content::LoadScene(engine, "NavCity");
    Frames(2);
    EXPECT_FALSE(NavMesh::HasData());
    auto r = NavMesh::Bake();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(NavMesh::HasData());
    EXPECT_GT(Corners({-6, 0, 0}, {6, 0, 0}), 2u);
}

TEST_F(NavMeshScenes, BakeSettingsFromTextWithTheirAssetAndLayerMask) {
    // Only layer 8 feeds the bake: the floor on layer 0 is left out, the platform is kept.
    Content::LoadSceneFromString(engine, R"(
objects:
  - name: Navigation
    components:
      - type: NavMeshBakeSettings
        settings: navigation/test
        layerMask: 256
  - name: Floor
    position: [0, -0.5, 0]
    components:
      - type: BoxCollider
        size: [40, 1, 40]
  - name: Platform
    layer: 8
    position: [0, 4.5, 0]
    components:
      - type: BoxCollider
        size: [6, 1, 6]
)",
                                 "Layers", "layers.yaml");
    // 256 is 1 << 8, the platform's layer. Its box is 1 m high and centred at y = 4.5, so the
    // surface lies at 5.0.
    Frames(1);
    ASSERT_TRUE(NavMesh::HasData());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 5.5f, 0}, hit, 1));
    EXPECT_NEAR(hit.position.y, 5.0f, 1e-4f);
    // The floor's top at y = 0 is half a metre below this point and within the 1 m reach, so it
    // would be found if it had been baked.
    EXPECT_FALSE(NavMesh::SamplePosition({10, 0.5f, 10}, hit, 1));
}

TEST_F(NavMeshScenes, RefuseABrokenSettingsAssetAtLoadNamingTheFileAndProblem) {
    const std::string yaml = R"(
objects:
  - name: Navigation
    components:
      - type: NavMeshBakeSettings
        settings: navigation/broken
)";
    try {
        Content::LoadSceneFromString(engine, yaml, "Broken", "broken.yaml");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("broken.yaml:6:19: ", 0), 0u) << what;
        EXPECT_NE(what.find("navigation/broken.yaml:1:1: NavMeshSettings 'navigation/broken': cellSize must be above 0"),
                  std::string::npos)
            << what;
    }
    // The failed load must not leave a navmesh behind either.
    EXPECT_FALSE(NavMesh::HasData());
}

}  // namespace
}  // namespace navtest
