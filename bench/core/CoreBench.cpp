// Engine frames, routines, scene loading and preference writes, each interleaved with a floor in
// the same run (x_floor); each benchmark's name says whether its floor is the same work or only an
// ingredient of it. Nothing here fails on timing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "bench/common/Interleaved.h"
#include "engine/content/Content.h"
#include "engine/content/Yaml.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

using namespace engine;

namespace {

// Each benchmark builds its own engine or store, fills it before the timed loop and then repeats a
// single operation. The frame and routine cases use 10,000 objects or coroutines, the same count
// as the floor's function calls, so costs per item can be set side by side. Scene loading is the
// exception in setup: it creates a fresh engine inside the timing. The small component classes
// exist only to give the engine something to hold, resume or fill from YAML.
constexpr int kTicks = 10000;
// Volatile makes each increment a real load and store, so the loops that use it cannot be folded
// away.
volatile int g_sink = 0;

// N std::function calls: the floor of the routine figures (an ingredient: one call a routine).
struct FunctionCalls {
    std::vector<std::function<void()>> fns = std::vector<std::function<void()>>(kTicks, [] { g_sink = g_sink + 1; });
    void Run() {
        for (auto& f : fns) f();
    }
};

// Overrides nothing, so the frame figure shows what components cost merely by existing.
class Quiet : public Component {
public:
    int field = 0;
};

// Floor (the same work less the components): a frame of an empty engine. Target: the 10,000 quiet
// components add under 2 µs.
void BM_FrameWithQuietComponents_FloorEmptyFrame(benchmark::State& state) {
    Engine empty;
    Engine engine;
    for (int i = 0; i < kTicks; ++i) engine.CreateGameObject("Q")->AddComponent<Quiet>();
    bench::Interleaved(state, 64, "ns_per_frame", 1, [&] { empty.Frame(1.0f / 60); }, [&] { engine.Frame(1.0f / 60); });
}
BENCHMARK(BM_FrameWithQuietComponents_FloorEmptyFrame);

class Waiter : public Component {
public:
    Routine Wait(float t) {
        for (;;) co_await WaitForSeconds{t};
    }
};

// Floor (the same work less the routines): a frame of an empty engine. Target: 10,000 routines
// that are not due add under 2 µs.
void BM_FrameWithWaitingRoutines_FloorEmptyFrame(benchmark::State& state) {
    Engine empty;
    Engine engine;
    auto* w = engine.CreateGameObject("W")->AddComponent<Waiter>();
    for (int i = 0; i < kTicks; ++i) w->StartRoutine(w->Wait(1e6f));
    bench::Interleaved(state, 64, "ns_per_frame", 1, [&] { empty.Frame(1.0f / 60); }, [&] { engine.Frame(1.0f / 60); });
}
BENCHMARK(BM_FrameWithWaitingRoutines_FloorEmptyFrame);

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

// Target: within 2x the floor.
void BM_ResumeDueRoutines_FloorIngredientFunctionCalls(benchmark::State& state) {
    Engine engine;
    auto* l = engine.CreateGameObject("L")->AddComponent<Looper>();
    for (int i = 0; i < kTicks; ++i) l->StartRoutine(l->Loop());
    auto& rs = engine.routines();
    FunctionCalls calls;
    long frame = 1000;
    bench::Interleaved(state, 4, "us_per_10k", 1e3, [&] { calls.Run(); },
                       [&] {
                           rs.BeginFrame(frame);
                           rs.RunFrame(frame, 0, 0);  // resumes everything that waited in the previous frame
                           ++frame;
                       });
}
BENCHMARK(BM_ResumeDueRoutines_FloorIngredientFunctionCalls);

class Payload : public Component {
public:
    int Count = 0;
    float Speed = 1;
    std::string Label;
};

std::string GeneratedScene(int objects) {
    std::ostringstream y;
    y << "objects:\n";
    // Object 2, for example, is named O2, sits at [2, 0, 1] and has three Payloads with Count 0, 1
    // and 2. The indentation is part of the YAML structure.
    for (int i = 0; i < objects; ++i) {
        y << "  - name: O" << i << "\n    position: [" << i << ", 0, 1]\n    components:\n";
        for (int c = 0; c < 3; ++c) y << "      - type: Payload\n        Count: " << c << "\n        Speed: 2.5\n        Label: x\n";
    }
    return y.str();
}

// Floor (an ingredient): parsing the same YAML text with the loader's own reader into its tree,
// with no object built; yaml_cpp_ms is yaml-cpp parsing the same text, for comparison. Target: the
// load under 100 ms.
void BM_LoadScene5000x3_FloorIngredientYamlParse(benchmark::State& state) {
    RegisterContentTypes();
    TypeRegistry::Get()
        .Component<Payload>("Payload")
        .Field("Count", &Payload::Count)
        .Field("Speed", &Payload::Speed)
        .Field("Label", &Payload::Label);
    std::string yaml = GeneratedScene(5000);
    bench::InterleavedTimed(
        state, "ms_per_load", 1e6, [&] { return bench::TimeNs([&] { benchmark::DoNotOptimize(yaml::Load(yaml)); }); },
        [&] {
            Engine engine;  // made and destroyed outside the timing
            return bench::TimeNs([&] { benchmark::DoNotOptimize(Content::LoadSceneFromString(engine, yaml, "Big")); });
        });
    state.counters["yaml_cpp_ms"] = bench::TimeNs([&] { benchmark::DoNotOptimize(YAML::Load(yaml)); }) / 1e6;
}
BENCHMARK(BM_LoadScene5000x3_FloorIngredientYamlParse)->Unit(benchmark::kMillisecond);

// A bare SQLite upsert of one key in WAL mode with the store's pragmas and statement, on its own
// database in the same directory: the same work as one preference write, without the store.
class BareSqlitePrefs {
public:
    explicit BareSqlitePrefs(const std::string& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                           "excluded.value",
                           -1, &set_, nullptr);
    }
    ~BareSqlitePrefs() {
        sqlite3_finalize(set_);
        sqlite3_close(db_);
    }
    void Set(const char* key, int value) {
        sqlite3_bind_text(set_, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int(set_, 2, value);
        sqlite3_step(set_);
        sqlite3_reset(set_);
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
};

// Floor: the bare upsert above (the same work). Target: a write under 200 µs.
void BM_PrefWriteThrough_FloorSqliteWalUpsert(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("qv-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        PrefsStore store((dir / "prefs.db").string());
        BareSqlitePrefs bare((dir / "bare.db").string());
        int i = 0, j = 0;
        bench::Interleaved(state, 16, "us_per_write", 1e3, [&] { bare.Set("Cash", j++); },
                           [&] { store.SetInt("Cash", i++); });
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefWriteThrough_FloorSqliteWalUpsert)->Unit(benchmark::kMicrosecond);

}  // namespace
