// 10,000 live particles simulated for one frame. Floor (an ingredient, not the same work): the same
// number of plain position += velocity * dt updates over a packed array, interleaved with the
// simulation in the same run. Target: under 1 ms per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/common/Interleaved.h"
#include "engine/core/Engine.h"
#include "engine/effects/EffectsModule.h"
#include "engine/effects/EffectsWorld.h"
#include "engine/effects/ParticleSystem.h"

using namespace engine;

namespace {

constexpr int kParticles = 10000;
constexpr float kFrame = 1.0f / 60.0f;

struct Plain {
    struct P {
        Vec3 pos, vel;
    };
    std::vector<P> ps = std::vector<P>(kParticles, P{Vec3(0.0f), Vec3(0, 1, 0)});
    void Step() {
        for (P& p : ps) p.pos += p.vel * kFrame;
        benchmark::DoNotOptimize(ps.data());
        benchmark::ClobberMemory();
    }
};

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

void BM_Simulate10kParticles_FloorIngredientPlainIntegration(benchmark::State& state) {
    Engine engine;
    ParticleSystem* ps = MakeSystem(engine, state.range(0) != 0);
    Plain plain;
    bench::Interleaved(state, 1, "ms_per_frame", 1e6, [&] { plain.Step(); },
                       [&] {
                           ps->Simulate(kFrame);
                           benchmark::ClobberMemory();
                       });
    if (ps->particleCount() != kParticles) state.SkipWithError("particles died");
}
BENCHMARK(BM_Simulate10kParticles_FloorIngredientPlainIntegration)->Arg(0)->Arg(1)->ArgName("colourAndSizeOverLifetime");

// The whole engine frame with the effects service doing the simulation.
void BM_EngineFrame10kParticles_FloorIngredientPlainIntegration(benchmark::State& state) {
    Engine engine;
    InstallEffects(engine);
    ParticleSystem* ps = MakeSystem(engine, true);
    Plain plain;
    bench::Interleaved(state, 1, "ms_per_frame", 1e6, [&] { plain.Step(); }, [&] { engine.Frame(kFrame); });
    if (ps->particleCount() != kParticles) state.SkipWithError("particles died");
}
BENCHMARK(BM_EngineFrame10kParticles_FloorIngredientPlainIntegration);

}  // namespace
