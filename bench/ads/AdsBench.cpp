// Main-thread cost of the game's ad requests and shows (the ad controller and the facade on the
// SDK stand-in). Floor (an ingredient, not the same work): one post to the game engine's
// main-thread queue, interleaved with each measured call. Target: under 50 µs a call; the
// simulated network answers on the SDK's worker between the timed calls.
#include <benchmark/benchmark.h>

#include <functional>

#include "bench/common/Interleaved.h"
#include "bench/common/PostFloor.h"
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

constexpr float kFrame = 1.0f / 60;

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

// A request: the previous ad of the format is let go, a new one made, hooked and loaded.
void Request(benchmark::State& state, const std::function<void(Game&)>& call) {
    Game game;
    bench::PostFloor floor{MainThreadQueue::Of(game.engine)};
    int64_t n = 0;
    bench::InterleavedTimed(state, "us_per_call", 1e3, floor, [&] {
        const double ns = bench::TimeNs([&] { call(game); });
        if (++n % 64 == 0) game.Frames(1);  // answers are delivered and handed over
        return ns;
    });
}

void BM_RequestInterstitial_FloorIngredientMainThreadPost(benchmark::State& state) {
    Request(state, [](Game& g) { g.controller().RequestAndLoadInterstitialAd(); });
}
BENCHMARK(BM_RequestInterstitial_FloorIngredientMainThreadPost);

void BM_RequestRewardedVideo_FloorIngredientMainThreadPost(benchmark::State& state) {
    Request(state, [](Game& g) { g.controller().RequestAndLoadRewardedAd(); });
}
BENCHMARK(BM_RequestRewardedVideo_FloorIngredientMainThreadPost);

void BM_RequestRewardedInterstitial_FloorIngredientMainThreadPost(benchmark::State& state) {
    Request(state, [](Game& g) { g.controller().RequestAndLoadRewardedInterstitialAd(); });
}
BENCHMARK(BM_RequestRewardedInterstitial_FloorIngredientMainThreadPost);

// The controller keeps every banner it made for the session, and the SDK walks its banners on
// each new one: the cost is averaged over sessions of state.range(0) banner requests.
void BM_RequestTopBanner_FloorIngredientMainThreadPost(benchmark::State& state) {
    Game game;
    bench::PostFloor floor{MainThreadQueue::Of(game.engine)};
    const int64_t session = state.range(0);
    int64_t n = 0;
    bench::InterleavedTimed(state, "us_per_call", 1e3, floor, [&] {
        const double ns = bench::TimeNs([&] { game.facade().ShowTopBanner(); });
        if (++n % session == 0) {
            game.controller().DestroyAllBanners();
            game.controller().banners.clear();  // a new session
            game.Frames(1);
        }
        return ns;
    });
}
BENCHMARK(BM_RequestTopBanner_FloorIngredientMainThreadPost)->Arg(10)->Arg(100)->Arg(1000);

// A show of a loaded ad through the facade, with its reload scheduled; loading it and closing it
// happen outside the timed call. A reload due from an earlier show may replace the ad: frames run
// until the one to show has loaded.
void Show(benchmark::State& state, const std::function<void(Game&)>& load, const std::function<bool(Game&)>& ready,
          const std::function<bool(Game&)>& show) {
    Game game;
    bench::PostFloor floor{MainThreadQueue::Of(game.engine)};
    bool failed = false;
    bench::InterleavedTimed(state, "us_per_call", 1e3, floor, [&] {
        if (failed) return 0.0;
        load(game);
        for (int i = 0; i < 8 && (AdSdk::Of(game.engine).isShowingFullScreenAd() || !ready(game)); ++i)
            game.Frames(1);
        bool shown = false;
        const double ns = bench::TimeNs([&] { shown = show(game); });
        if (!shown) {
            state.SkipWithError("not shown");
            failed = true;
        }
        game.Frames(2);  // the headless viewer closes it
        return ns;
    });
}

void BM_ShowInterstitial_FloorIngredientMainThreadPost(benchmark::State& state) {
    Show(
        state, [](Game& g) { g.controller().RequestAndLoadInterstitialAd(); },
        [](Game& g) { return g.controller().interstitialAd->IsLoaded(); },
        [](Game& g) { return g.facade().ShowInterstitial(); });
}
BENCHMARK(BM_ShowInterstitial_FloorIngredientMainThreadPost)->Iterations(2000);

void BM_ShowRewardedVideo_FloorIngredientMainThreadPost(benchmark::State& state) {
    Show(
        state, [](Game& g) { g.controller().RequestAndLoadRewardedAd(); },
        [](Game&) { return AdmobScript::rewardedAd->IsLoaded(); },
        [](Game& g) { return g.facade().ShowRewardedAd() && AdSdk::Of(g.engine).isShowingFullScreenAd(); });
}
BENCHMARK(BM_ShowRewardedVideo_FloorIngredientMainThreadPost)->Iterations(2000);

void BM_ShowRewardedInterstitial_FloorIngredientMainThreadPost(benchmark::State& state) {
    Show(
        state, [](Game& g) { g.controller().RequestAndLoadRewardedInterstitialAd(); },
        [](Game& g) { return g.controller().rewardedInterstitial() && g.controller().rewardedInterstitial()->IsLoaded(); },
        [](Game& g) { return g.facade().ShowInterstitialRewardedAd(); });
}
BENCHMARK(BM_ShowRewardedInterstitial_FloorIngredientMainThreadPost)->Iterations(2000);

}  // namespace
