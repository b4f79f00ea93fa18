// Engine frames, routines, scene loading and preference writes, each against a floor measured in
// the same run. Ratios are reported as counters; nothing here fails on timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"

using namespace engine;

namespace {

constexpr int kTicks = 10000;
volatile int g_sink = 0;

// Floor for the routine figures: N std::function calls.
void BM_FunctionCallsFloor(benchmark::State& state) {
    std::vector<std::function<void()>> fns(kTicks, [] { g_sink = g_sink + 1; });
    for (auto _ : state)
        for (auto& f : fns) f();
    state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_FunctionCallsFloor);

// Floor for Time reads: N reads of a float in memory. The clobber makes every read a real load, as
// it is in a loop that also writes memory.
float g_frameDelta = 1.0f / 60;
void BM_ReadFloatFloor(benchmark::State& state) {
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < kTicks; ++i) {
            sum += g_frameDelta;
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_ReadFloatFloor);

// N reads of Time::deltaTime(), which goes through the current engine's clock.
void BM_ReadDeltaTime(benchmark::State& state) {
    Engine engine;
    engine.Frame(1.0f / 60);
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < kTicks; ++i) {
            sum += Time::deltaTime();
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_ReadDeltaTime);

class Quiet : public Component {
public:
    int field = 0;
};

void BM_FrameWithQuietComponents(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kTicks; ++i) engine.CreateGameObject("Q")->AddComponent<Quiet>();
    for (auto _ : state) engine.Frame(1.0f / 60);
}
BENCHMARK(BM_FrameWithQuietComponents);

class Waiter : public Component {
public:
    Routine Wait(float t) {
        for (;;) co_await WaitForSeconds{t};
    }
};

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    Engine engine;
    auto* w = engine.CreateGameObject("W")->AddComponent<Waiter>();
    for (int i = 0; i < kTicks; ++i) w->StartRoutine(w->Wait(1e6f));
    for (auto _ : state) engine.Frame(1.0f / 60);
}
BENCHMARK(BM_FrameWithWaitingRoutines);

// N routines due every frame (NextFrame) versus N std::function calls.
class Looper : public Component {
public:
    Routine Loop() {
        for (;;) {
            g_sink = g_sink + 1;
            co_await NextFrame{};
        }
    }
};

void BM_ResumeDueRoutines(benchmark::State& state) {
    Engine engine;
    auto* l = engine.CreateGameObject("L")->AddComponent<Looper>();
    for (int i = 0; i < kTicks; ++i) l->StartRoutine(l->Loop());
    auto& rs = engine.routines();
    long frame = 1000;
    for (auto _ : state) {
        rs.BeginFrame(frame);
        rs.RunFrame(frame, 0, 0);  // resumes everything that waited in the previous frame
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_ResumeDueRoutines);

class Payload : public Component {
public:
    int Count = 0;
    float Speed = 1;
    std::string Label;
};

std::string GeneratedScene(int objects) {
    std::ostringstream y;
    y << "objects:\n";
    for (int i = 0; i < objects; ++i) {
        y << "  - name: O" << i << "\n    position: [" << i << ", 0, 1]\n    components:\n";
        for (int c = 0; c < 3; ++c) y << "      - type: Payload\n        Count: " << c << "\n        Speed: 2.5\n        Label: x\n";
    }
    return y.str();
}

void BM_LoadScene5000x3(benchmark::State& state) {
    RegisterContentTypes();
    TypeRegistry::Get()
        .Component<Payload>("Payload")
        .Field("Count", &Payload::Count)
        .Field("Speed", &Payload::Speed)
        .Field("Label", &Payload::Label);
    std::string yaml = GeneratedScene(5000);
    for (auto _ : state) {
        Engine engine;
        benchmark::DoNotOptimize(Content::LoadSceneFromString(engine, yaml, "Big"));
    }
}
BENCHMARK(BM_LoadScene5000x3)->Unit(benchmark::kMillisecond);

void BM_PrefWriteThrough(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("qv-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        PrefsStore store((dir / "prefs.db").string());
        int i = 0;
        for (auto _ : state) store.SetInt("Cash", i++);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefWriteThrough)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
