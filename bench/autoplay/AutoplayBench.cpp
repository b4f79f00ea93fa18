// The whole game headless on one thread: the bot plays level 0 (and 1) from the gameplay scene's load to
// its complete panel and the credit button. Counters: game seconds played per iteration and the
// ratio of game time to wall time ("x_realtime"; the target is 200 and more on one core), and
// the process's peak resident memory so far ("peak_MB"; under 200). No floor: the figures are
// absolute (game time over wall time, memory), there is no lesser game to compare with.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

#include "app/Modules.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Prefs.h"
#include "game/bot/AutoplayBot.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kFrameLimit = 60 * 120;  // a level that takes longer is a failure, not a figure

struct Played {
    long frames = 0;
    bool completed = false;
};

Played PlayLevel(int level) {
    engine::Engine engine;
    app::InstallServices(engine, true);
    engine::Prefs::SetInt("Activity", level);
    game::AutoplayBot bot;
    bot.levelsToPlay = 1;
    bot.Install(engine);
    engine::SceneManager::LoadScene("Gameplay");
    Played p;
    while (p.frames < kFrameLimit && !engine::Application::quitRequested()) {
        engine.Frame(kFrame);
        ++p.frames;
    }
    p.completed = bot.levelsCompleted() == 1 && !bot.gaveUp();
    bot.Uninstall(engine);
    engine::Application::ResetQuit();
    return p;
}

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetStdout(false);
    engine::Content::SetRoot(std::string(QV_SOURCE_DIR) + "/content");
    const auto dir = std::filesystem::temp_directory_path() / ("qv-bench-autoplay-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    engine::DataDir::Set(dir.string());
    engine::Prefs::Open(engine::DataDir::File("prefs.db"));
    engine::Random::Seed(5);
    app::RegisterAllTypes();
    PlayLevel(0);  // bakes and caches the city's navmesh, as a first launch does
}

void BM_AutoplayLevel(benchmark::State& state) {
    SetUpOnce();
    long frames = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const Played p = PlayLevel(int(state.range(0)));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += p.frames;
        if (!p.completed) {
            state.SkipWithError("the bot did not complete the level");
            break;
        }
    }
    const double gameSeconds = double(frames) * kFrame;
    state.counters["game_s"] = benchmark::Counter(gameSeconds / double(state.iterations()));
    state.counters["x_realtime"] = benchmark::Counter(wall > 0 ? gameSeconds / wall : 0);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_MB"] = benchmark::Counter(double(ru.ru_maxrss) / 1024.0);
    state.counters["us_per_frame"] = benchmark::Counter(frames ? wall * 1e6 / double(frames) : 0);
}
BENCHMARK(BM_AutoplayLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
