// A frame of the shipped stress level (content/scenes/Stress.yaml: the city, the hero, 100
// guards patrolling and chasing, 50 robots shooting, 50 projectiles in flight) against the same
// scene stripped of its actors (the floor: the city, the hero, physics and the navmesh; the same
// world without the work being measured), interleaved frame by frame on two engines. One
// benchmark keeps every actor, the others one kind each (its counters say which); the
// difference to the floor is the cost of those actors. Both engines are set up as the executable
// sets one up headless, from the same seed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/Modules.h"
#include "bench/common/Interleaved.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataDir.h"
#include "game/ai/AIController.h"
#include "game/combat/ProjectileBarrage.h"
#include "game/enemies/EnemyAiTutorial.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
constexpr int kSettleFrames = 180;  // the city loads and bakes, guards leave their first waypoint, robots close in

enum Kinds : unsigned { kNone = 0, kGuards = 1, kRobots = 2, kProjectiles = 4, kAll = 7 };

std::string DataDir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("qv-bench-stress-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        Log::SetStdout(false);
        app::RegisterAllTypes();
        return d.string();
    }();
    return dir;
}

// The stress level with only the kinds of actor asked for: the others' roots are destroyed after
// the first frame, while they still wait switched off for the city.
struct Level {
    Engine engine;

    explicit Level(unsigned kinds) {
        Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");
        DataDir::Set(DataDir());  // the navmesh cache: the second level reads what the first baked
        Random::Seed(7);
        app::InstallServices(engine, true);
        SceneManager::LoadScene("Stress");
        engine.Frame(kFrame);
        const std::pair<unsigned, const char*> roots[] = {{kGuards, "Guards"}, {kRobots, "Robots"}, {kProjectiles, "Projectiles"}};
        for (auto [kind, root] : roots)
            if (!(kinds & kind)) {
                GameObject* go = Root(root);
                if (!go) Log::Error(std::string("the stress level has no '") + root + "'");
                else engine.DestroyImmediate(go);
            }
        for (int i = 0; i < kSettleFrames; ++i) engine.Frame(kFrame);
    }
    static GameObject* Root(const std::string& name) {
        if (Scene* s = SceneManager::GetSceneByName("Stress"))
            for (GameObject* go : s->roots())
                if (go->name() == name) return go;
        return nullptr;
    }
    size_t Count(const char* what) const {
        size_t n = 0;
        if (std::string(what) == "guards")
            for (auto* ai : engine.FindObjectsOfType<game::AIController>()) n += ai->enabled();
        else if (std::string(what) == "robots")
            for (auto* r : engine.FindObjectsOfType<game::EnemyAiTutorial>()) n += r->enabled();
        else
            for (auto* b : engine.FindObjectsOfType<game::ProjectileBarrage>()) n += b->inFlight();
        return n;
    }
};

void RunAgainstStripped(benchmark::State& state, unsigned kinds) {
    Level stripped(kNone);
    Level level(kinds);
    Engine newest;  // neither is current, so both frames make themselves current alike
    bench::Interleaved(state, 10, "frame_ms", 1e6, [&] { stripped.engine.Frame(kFrame); }, [&] { level.engine.Frame(kFrame); });
    state.counters["guards"] = double(level.Count("guards"));
    state.counters["robots"] = double(level.Count("robots"));
    state.counters["projectiles"] = double(level.Count("projectiles"));
    // What the actors add to a frame, in ms: the figure the 4 ms budget is for.
    if (state.counters.count("frame_ms"))
        state.counters["added_ms"] = state.counters["frame_ms"].value - state.counters["floor_frame_ms"].value;
}

void BM_StressFrameAll_FloorSameSceneWithoutActors(benchmark::State& s) { RunAgainstStripped(s, kAll); }
void BM_StressFrameGuards_FloorSameSceneWithoutActors(benchmark::State& s) { RunAgainstStripped(s, kGuards); }
void BM_StressFrameRobots_FloorSameSceneWithoutActors(benchmark::State& s) { RunAgainstStripped(s, kRobots); }
void BM_StressFrameProjectiles_FloorSameSceneWithoutActors(benchmark::State& s) { RunAgainstStripped(s, kProjectiles); }
BENCHMARK(BM_StressFrameAll_FloorSameSceneWithoutActors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressFrameGuards_FloorSameSceneWithoutActors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressFrameRobots_FloorSameSceneWithoutActors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressFrameProjectiles_FloorSameSceneWithoutActors)->Unit(benchmark::kMillisecond);

}  // namespace
