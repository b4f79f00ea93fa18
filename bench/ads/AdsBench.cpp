// Main-thread cost of the game's ad requests and shows (the ad controller and the facade on the
// SDK stand-in), against a floor: one post to the main-thread queue. Target: under 50 µs a call;
// the simulated network answers on the SDK's worker between the timed calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "engine/ads/AdSdk.h"
#include "engine/ads/RateDialog.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "game/GameModule.h"
#include "game/ads/AdIds.h"
#include "game/ads/AdPublisherSettings.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/Ads.h"

using namespace engine;
using namespace engine::ads;
using namespace game;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
double g_floorNs = 0;  // per call, set by the floor benchmark, which runs first

void Report(benchmark::State& state, double totalNs, int64_t calls) {
    const double per = totalNs / double(calls);
    state.counters["us_per_call"] = per / 1e3;
    if (g_floorNs > 0) state.counters["x_floor"] = per / g_floorNs;
}

double Since(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

// An engine with the facade and the controller started, on a network that answers at once.
class Game {
public:
    Game() {
        Log::SetStdout(false);
        RegisterGameTypes();
        AdPublisherSettings s;
        s.AdmobBannerId = "bench/banner";
        s.AdmobInterstitialId = "bench/interstitial";
        s.AdmobRewardedId = "bench/rewarded";
        s.AdmobInterstitialRewardedId = "bench/rewarded-interstitial";
        s.ApplicationId = "com.example.bench";
        s.PlayStorePrefix = s.AmazonStorePrefix = s.MoreGamesURL = s.PrivacyURL = "https://example.test/";
        AdIds::Use(s);
        AdSdkConfig c;
        c.loadLatency = 0;
        c.initLatency = 0;
        c.closeButtonDelay = 0;
        c.rewardedLength = 0;
        c.autoCloseAfter = 0;
        InstallAdSdk(engine, c);
        InstallRateDialog(engine);
        Content::LoadSceneFromString(engine, R"(
objects:
  - name: AdsManager
    components: [{type: Ads}]
  - name: Controller
    components: [{type: AdmobScript}]
)",
                                     "Bench");
        Frames(2);
    }
    ~Game() { Log::SetStdout(true); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    AdmobScript& controller() { return *AdmobScript::instance; }
    Ads& facade() { return *Ads::Calling; }
    Engine engine;
};

void BM_Floor_MainThreadPost(benchmark::State& state) {
    Engine engine;
    MainThreadQueue& q = MainThreadQueue::Of(engine);
    int64_t n = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        q.Post([] {});
        if (++n % 1024 == 0) q.Drain();
    }
    g_floorNs = Since(t0) / double(n);
    state.counters["us_per_call"] = g_floorNs / 1e3;
}
BENCHMARK(BM_Floor_MainThreadPost);

// A request: the previous ad of the format is let go, a new one made, hooked and loaded.
void Request(benchmark::State& state, const std::function<void(Game&)>& call) {
    Game game;
    double ns = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        call(game);
        ns += Since(t0);
        if (++n % 64 == 0) {
            state.PauseTiming();
            game.Frames(1);  // answers are delivered and handed over
            state.ResumeTiming();
        }
    }
    Report(state, ns, n);
}

void BM_RequestInterstitial(benchmark::State& state) {
    Request(state, [](Game& g) { g.controller().RequestAndLoadInterstitialAd(); });
}
BENCHMARK(BM_RequestInterstitial);

void BM_RequestRewardedVideo(benchmark::State& state) {
    Request(state, [](Game& g) { g.controller().RequestAndLoadRewardedAd(); });
}
BENCHMARK(BM_RequestRewardedVideo);

void BM_RequestRewardedInterstitial(benchmark::State& state) {
    Request(state, [](Game& g) { g.controller().RequestAndLoadRewardedInterstitialAd(); });
}
BENCHMARK(BM_RequestRewardedInterstitial);

// The controller keeps every banner it made for the session, and the SDK walks its banners on
// each new one: the cost is averaged over sessions of state.range(0) banner requests.
void BM_RequestTopBanner(benchmark::State& state) {
    Game game;
    const int64_t session = state.range(0);
    double ns = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.facade().ShowTopBanner();
        ns += Since(t0);
        if (++n % session == 0) {
            state.PauseTiming();
            game.controller().DestroyAllBanners();
            game.controller().banners.clear();  // a new session
            game.Frames(1);
            state.ResumeTiming();
        }
    }
    Report(state, ns, n);
}
BENCHMARK(BM_RequestTopBanner)->Arg(10)->Arg(100)->Arg(1000);

// A show of a loaded ad through the facade, with its reload scheduled; loading it and closing it
// happen outside the timed call. A reload due from an earlier show may replace the ad: frames run
// until the one to show has loaded.
void Show(benchmark::State& state, const std::function<void(Game&)>& load, const std::function<bool(Game&)>& ready,
          const std::function<bool(Game&)>& show) {
    Game game;
    double ns = 0;
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        load(game);
        for (int i = 0; i < 8 && (AdSdk::Of(game.engine).isShowingFullScreenAd() || !ready(game)); ++i)
            game.Frames(1);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const bool shown = show(game);
        ns += Since(t0);
        ++n;
        if (!shown) {
            state.SkipWithError("not shown");
            break;
        }
        state.PauseTiming();
        game.Frames(2);  // the headless viewer closes it
        state.ResumeTiming();
    }
    Report(state, ns, n);
}

void BM_ShowInterstitial(benchmark::State& state) {
    Show(
        state, [](Game& g) { g.controller().RequestAndLoadInterstitialAd(); },
        [](Game& g) { return g.controller().interstitialAd->IsLoaded(); },
        [](Game& g) { return g.facade().ShowInterstitial(); });
}
BENCHMARK(BM_ShowInterstitial)->Iterations(2000);

void BM_ShowRewardedVideo(benchmark::State& state) {
    Show(
        state, [](Game& g) { g.controller().RequestAndLoadRewardedAd(); },
        [](Game&) { return AdmobScript::rewardedAd->IsLoaded(); },
        [](Game& g) { return g.facade().ShowRewardedAd() && AdSdk::Of(g.engine).isShowingFullScreenAd(); });
}
BENCHMARK(BM_ShowRewardedVideo)->Iterations(2000);

void BM_ShowRewardedInterstitial(benchmark::State& state) {
    Show(
        state, [](Game& g) { g.controller().RequestAndLoadRewardedInterstitialAd(); },
        [](Game& g) { return g.controller().rewardedInterstitial() && g.controller().rewardedInterstitial()->IsLoaded(); },
        [](Game& g) { return g.facade().ShowInterstitialRewardedAd(); });
}
BENCHMARK(BM_ShowRewardedInterstitial)->Iterations(2000);

}  // namespace
