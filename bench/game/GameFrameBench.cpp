// The game manager's frame list. Floor (the same work without the list's bookkeeping): a plain
// loop over std::function of the same size, interleaved in the same run. Target: within 1.3x.
#include <benchmark/benchmark.h>

#include <functional>

#include "bench/common/Interleaved.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"

using namespace engine;
using namespace game;

namespace {

constexpr int kTicks = 10000;
volatile int g_sink = 0;

class Ticker : public Component, public IUpdateOptimizer {
public:
    void AddUpdate() override {}
    void RemoveUpdate() override {}
    void TickUpdate() override { g_sink = g_sink + 1; }
};


void BM_GameManagerFrameList_FloorFunctionLoop(benchmark::State& state) {
    Log::SetStdout(false);
    Engine engine;
    RegisterGameTypes();
    GameManager::ResetInstance();
    auto* gm = engine.CreateGameObject("GM")->AddComponent<GameManager>();
    GameObject* holder = engine.CreateGameObject("Tickers");
    std::vector<Ticker*> ts;
    for (int i = 0; i < kTicks; ++i) ts.push_back(holder->AddComponent<Ticker>());
    for (auto* t : ts) gm->AddTick(t, t);
    std::vector<std::function<void()>> fns(kTicks, [] { g_sink = g_sink + 1; });
    bench::Interleaved(
        state, 4, "us_per_10k", 1e3,
        [&] {
            for (auto& f : fns) f();
        },
        [&] { gm->Update(); });
    Log::SetStdout(true);
}
BENCHMARK(BM_GameManagerFrameList_FloorFunctionLoop);

}  // namespace
