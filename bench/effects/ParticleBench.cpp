// 10,000 live particles simulated for one frame, against a floor: the same number of plain
// position += velocity * dt updates over a packed array. Target: under 1 ms per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/effects/EffectsModule.h"
#include "engine/effects/EffectsWorld.h"
#include "engine/effects/ParticleSystem.h"

using namespace engine;

namespace {

constexpr int kParticles = 10000;
constexpr float kFrame = 1.0f / 60.0f;
double g_floorNs = 0;  // per iteration, set by the floor benchmark, which runs first

struct Stopwatch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double Ns() const { return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count(); }
};

void Report(benchmark::State& state, const Stopwatch& sw) {
    double perIter = sw.Ns() / double(state.iterations());
    state.counters["ms_per_frame"] = perIter / 1e6;
    if (g_floorNs > 0) state.counters["x_floor"] = perIter / g_floorNs;
}

void BM_Floor_PlainIntegration(benchmark::State& state) {
    struct P {
        Vec3 pos, vel;
    };
    std::vector<P> ps(kParticles, P{Vec3(0.0f), Vec3(0, 1, 0)});
    Stopwatch sw;
    for (auto _ : state) {
        for (P& p : ps) p.pos += p.vel * kFrame;
        benchmark::DoNotOptimize(ps.data());
        benchmark::ClobberMemory();
    }
    g_floorNs = sw.Ns() / double(state.iterations());
    state.counters["ms_per_frame"] = g_floorNs / 1e6;
}
BENCHMARK(BM_Floor_PlainIntegration);

ParticleSystem* MakeSystem(Engine& engine, bool fade) {
    RegisterEffectsTypes();
    GameObject* go = engine.CreateGameObject("Fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->maxParticles = kParticles;
    ps->startLifetime = 1e9f;  // nobody dies: the count stays at 10,000
    ps->gravityModifier = 1;
    ps->shape = ParticleShape::Sphere;
    ps->emissionRate = 0;
    ps->colorOverLifetime = fade;
    ps->colorGradient = Gradient::Between({1, 1, 1, 1}, {1, 0.5f, 0, 0});
    ps->endSizeMultiplier = fade ? 0.2f : 1.0f;
    ps->Emit(kParticles);
    return ps;
}

void BM_Simulate10kParticles(benchmark::State& state) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, state.range(0) != 0);
    Stopwatch sw;
    for (auto _ : state) {
        ps->Simulate(kFrame);
        benchmark::ClobberMemory();
    }
    Report(state, sw);
    if (ps->particleCount() != kParticles) state.SkipWithError("particles died");
}
BENCHMARK(BM_Simulate10kParticles)->Arg(0)->Arg(1)->ArgName("colourAndSizeOverLifetime");

// The whole engine frame with the effects service doing the simulation.
void BM_EngineFrame10kParticles(benchmark::State& state) {
    Engine engine;
    InstallEffects(engine);
    ParticleSystem* ps = MakeSystem(engine, true);
    Stopwatch sw;
    for (auto _ : state) engine.Frame(kFrame);
    Report(state, sw);
    if (ps->particleCount() != kParticles) state.SkipWithError("particles died");
}
BENCHMARK(BM_EngineFrame10kParticles);

}  // namespace
