#pragma once
// The AI's tests: an engine with physics, animation and navigation, and two ways in. The state
// machine's rules run on a bare controller built in code over the tiny assets in fixtures/
// (test actions and conditions whose results the test sets); walking guards load the shipped
// guard prefab and the shipped AI assets in a YAML scene over a baked floor.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/camera/CameraModule.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsModule.h"
#include "game/GameModule.h"
#include "game/ai/AIAction.h"
#include "game/ai/AICondition.h"
#include "game/ai/AIController.h"
#include "game/ai/AIState.h"
#include "game/core/GameManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

namespace aitest {

using namespace engine;
using namespace game;

inline constexpr float kFrame = 1.0f / 60;

// Holds or not as its asset says, and counts how often it was asked.
class TestCondition : public AICondition {
public:
    bool Result = false;
    // Run-time state.
    int calls = 0;
    bool Condition(AIController&) override {
        ++calls;
        return Result;
    }
};

// Counts its runs.
class TestAction : public AIAction {
public:
    // Run-time state.
    int runs = 0;
    void Act(AIController&) override { ++runs; }
};

inline void RegisterTestTypes() {
    auto& r = TypeRegistry::Get();
    r.Asset<TestCondition>("TestCondition").Base<AICondition>().Field("Result", &TestCondition::Result);
    r.Asset<TestAction>("TestAction").Base<AIAction>();
    r.LinkBases();
}

class AITest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        RegisterTestTypes();
        GameManager::ResetInstance();
        CameraManager::ResetInstance();
        UIManager::ResetInstance();
        InstallPhysics(engine);
        InstallAnimation(engine);
        InstallNavigation(engine);
        InstallInput(engine);
        InstallCamera(engine);
    }
    void UseFixtures() {
        Content::SetRoot(std::string(QV_TEST_DIR) + "/ai/fixtures");
    }
    void UseShippedContent() {
        Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");
    }
    template <class T>
    std::shared_ptr<T> Asset(const std::string& path) {
        auto a = Content::Load<T>(path);
        EXPECT_TRUE(a) << path;
        return a;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Runs frames until done() holds; false when it did not within maxFrames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) engine.Frame(kFrame);
        return done();
    }

    // A controller on a bare object (no body, no agent) with a game manager in the scene, so
    // that it starts ticking at once; the fixture animator when withAnimator.
    AIController* BareAI(const std::string& state, bool withAnimator = false) {
        GameObject* gm = engine.CreateGameObject("Managers");
        gm->AddComponent<GameManager>();
        GameObject* go = engine.CreateGameObject("AI");
        if (withAnimator) {
            auto* anim = go->AddComponent<Animator>();
            anim->controller = Asset<AnimatorController>("anim/ai");
        }
        auto* ai = go->AddComponent<AIController>();
        ai->CurrentState = Asset<AIState>(state);
        ai->RemainInState = Asset<AIState>("states/remain");
        return ai;
    }

    // The shipped guard and hero over a baked 60 x 60 m floor, with a route of two waypoints
    // (A at the guard's feet, B 6 m along +x) unless the scene text brings its own; extra
    // objects come in as YAML.
    void LoadGuardScene(const std::string& extra, const std::string& guardOverrides = "        Waypoints: Route\n") {
        UseShippedContent();
        NavGeometry floor;
        floor.AppendQuad({-30, 0, -30}, {30, 0, 30});
        NavMeshBuildSettings nav;
        nav.cellSize = 0.2f;
        nav.cellHeight = 0.1f;
        nav.tileSize = 64;
        auto baked = NavMesh::Bake(floor, nav);
        ASSERT_TRUE(baked.ok) << baked.error;
        std::string yaml = R"(objects:
  - name: Managers
    components:
      - type: GameManager
        Player: Hero:Animator
  - name: Ground
    position: [0, -0.5, 0]
    components:
      - type: BoxCollider
        size: [60, 1, 60]
  - name: Hero
    prefab: hero
    position: [0, 0, -25]
  - name: Guard
    prefab: guard
    components:
      - type: AIController
)" + guardOverrides + extra;
        Content::LoadSceneFromString(engine, yaml, "Guards", "guards.yaml");
        guard = engine.Find("Guard");
        ASSERT_TRUE(guard);
        ai = guard->GetComponent<AIController>();
        hero = engine.Find("Hero");
    }
    static constexpr const char* kRoute = R"(  - name: Route
    components:
      - type: WayPointGenerator
        waypoints: [Route/A, Route/B]
    children:
      - name: A
        components:
          - {type: WaypointPatrolTimer, waitTimer: 0.5}
      - name: B
        position: [6, 0, 0]
        components:
          - {type: WaypointPatrolTimer, waitTimer: 0.5}
)";

    Engine engine;
    GameObject* guard = nullptr;
    GameObject* hero = nullptr;
    AIController* ai = nullptr;
};

}  // namespace aitest
