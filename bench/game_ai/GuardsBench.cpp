// One frame with 100 guards (agents steering their CharacterControllers; patrolling while looking
// for the hero with its sight ray, or chasing it) against the floor, the same frame without them,
// run alternately frame by frame in the same process: the difference over 100 is the cost of one
// guard. The world is an 80 x 80 m baked floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/common/HeroArena.h"
#include "bench/common/Interleaved.h"
#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "game/GameModule.h"
#include "game/ai/AIController.h"
#include "game/ai/AIState.h"
#include "game/ai/ChaseAction.h"
#include "game/ai/ChaseCondition.h"
#include "game/ai/LookForPlayerCondition.h"
#include "game/ai/PatrolAction.h"
#include "game/ai/WayPointGenerator.h"
#include "game/ai/WaypointPatrolTimer.h"
#include "game/core/GameManager.h"
#include "game/player/ControllerInputManager.h"

using namespace engine;
using namespace game;

namespace {

constexpr int kGuards = 100;
constexpr float kFrame = 1.0f / 60;

enum class Mode { None, PatrolAndLook, Chase };

// A state that keeps its guard doing one thing: its transition always chooses the sentinel.
std::shared_ptr<AIState> Steady(std::shared_ptr<AIAction> action, std::shared_ptr<AICondition> condition,
                                const std::shared_ptr<AIState>& remain) {
    auto s = std::make_shared<AIState>();
    s->Actions.push_back(std::move(action));
    s->Transitions.push_back({std::move(condition), remain, remain});
    return s;
}

struct World {
    Engine engine;

    explicit World(Mode mode) {
        GameObject* hero = bench::MakeHeroArena(engine);
        engine.CreateGameObject("Managers")->AddComponent<GameManager>()->Player = Ref<Animator>(hero->GetComponent<Animator>());
        if (mode == Mode::None) {
            Settle();
            return;
        }
        auto remain = std::make_shared<AIState>();
        auto look = std::make_shared<LookForPlayerCondition>();
        look->viewRadius = 40;  // every guard in range: the ray whenever the hero is in the cone
        look->hearCloseRadius = 0;
        look->hearFarRadius = 6;
        look->viewAngle = 100;
        auto chaseRange = std::make_shared<ChaseCondition>();
        chaseRange->ChaseRadius = 100;
        std::shared_ptr<AIState> state = mode == Mode::PatrolAndLook ? Steady(std::make_shared<PatrolAction>(), look, remain)
                                                                     : Steady(std::make_shared<ChaseAction>(), chaseRange, remain);
        for (int i = 0; i < kGuards; ++i) {
            const Vec3 at{float(i % 10) * 6 - 27, 0, float(i / 10) * 6 - 27};
            GameObject* routeObj = engine.CreateGameObject("Route");
            auto* route = routeObj->AddComponent<WayPointGenerator>();
            for (const Vec3& w : {at, at + Vec3(2.5f, 0, 0)}) {
                GameObject* p = engine.CreateGameObject("Waypoint", routeObj->transform());
                p->transform()->setPosition(w);
                p->AddComponent<WaypointPatrolTimer>()->waitTimer = 0.2f;
                route->waypoints.push_back(Ref<GameObject>(p));
            }
            GameObject* g = Content::InstantiatePrefab("guard", &at);
            auto* ai = g->GetComponent<AIController>();
            ai->Waypoints = Ref<WayPointGenerator>(route);
            ai->CurrentState = state;
            ai->RemainInState = remain;
            ai->setEnabled(true);  // the prefab alone has no route, so its load check left it off
        }
        Settle();
    }
    void Settle() {
        for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
    }
};

// The guards' world is made first: its game manager is the one every guard finds (the first
// registered), so the floor's world changes nothing for them.
void FramesAgainstFloor(benchmark::State& state, Mode mode) {
    World guards(mode);
    World floor(Mode::None);
    bench::Interleaved(state, 1, "ms", 1e6, [&] { floor.engine.Frame(kFrame); }, [&] { guards.engine.Frame(kFrame); });
    state.counters["guards"] = kGuards;
    if (state.counters.count("ms"))
        state.counters["us_per_guard"] = (state.counters["ms"] - state.counters["floor_ms"]) * 1000.0 / kGuards;
}

void BM_FrameWith100PatrollingLookingGuards(benchmark::State& state) { FramesAgainstFloor(state, Mode::PatrolAndLook); }
BENCHMARK(BM_FrameWith100PatrollingLookingGuards)->Unit(benchmark::kMicrosecond);

void BM_FrameWith100ChasingGuards(benchmark::State& state) { FramesAgainstFloor(state, Mode::Chase); }
BENCHMARK(BM_FrameWith100ChasingGuards)->Unit(benchmark::kMicrosecond);

}  // namespace
