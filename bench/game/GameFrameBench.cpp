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

// A function loop and the manager's Update each make 10,000 increments per pass and report the
// same item count. The second case registers its tickers beforehand and calls Update directly, so
// no other part of an engine frame is timed.
constexpr int kTicks = 10000;
volatile int g_sink = 0;

class Ticker : public Component, public IUpdateOptimizer {
public:
    // Registration is done from outside through AddTick, so these two hooks have nothing to do.
    void AddUpdate() override {}
    void RemoveUpdate() override {}
    void TickUpdate() override { g_sink = g_sink + 1; }
};

// A game manager whose frame list holds 10,000 tickers, and the floor's loop of the same size.
struct TickWorld {
    Engine engine;
    GameManager* gm = nullptr;
    std::vector<std::function<void()>> fns = std::vector<std::function<void()>>(kTicks, [] { g_sink = g_sink + 1; });
    TickWorld() {
        Log::SetStdout(false);
        RegisterGameTypes();
        GameManager::ResetInstance();
        gm = engine.CreateGameObject("GM")->AddComponent<GameManager>();
        GameObject* holder = engine.CreateGameObject("Tickers");
        for (int i = 0; i < kTicks; ++i) {
            Ticker* t = holder->AddComponent<Ticker>();
            gm->AddTick(t, t);
        }
    }
    ~TickWorld() { Log::SetStdout(true); }
    void Loop() {
        for (auto& f : fns) f();
    }
};

void BM_GameManagerFrameList_FloorFunctionLoop(benchmark::State& state) {
    TickWorld w;
    bench::Interleaved(state, 4, "us_per_10k", 1e3, [&] { w.Loop(); }, [&] { w.gm->Update(); });
}
BENCHMARK(BM_GameManagerFrameList_FloorFunctionLoop);

// The same list in frames where something died (a shot, a pickup): such a dispatch checks each
// entry's liveness. Floor: the same std::function loop. Target: within 1.6x.
void BM_GameManagerFrameListAfterADeath_FloorFunctionLoop(benchmark::State& state) {
    TickWorld w;
    bench::InterleavedTimed(
        state, "us_per_10k", 1e3, [&] { return bench::TimeNs([&] { w.Loop(); }); },
        [&] {
            w.engine.DestroyImmediate(w.engine.CreateGameObject("Shot"));  // untimed: the death
            return bench::TimeNs([&] { w.gm->Update(); });
        });
}
BENCHMARK(BM_GameManagerFrameListAfterADeath_FloorFunctionLoop);

}  // namespace
