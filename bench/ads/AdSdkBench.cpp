// Main-thread cost of the ad SDK stand-in's calls. Floor (an ingredient, not the same work): one
// post to the main-thread queue (a lock and a push), the least a call that hands work to the
// SDK's thread costs; interleaved with each measured call in the same run. Target: a request or a
// show under 50 µs on the main thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/common/Interleaved.h"
#include "bench/common/PostFloor.h"
#include "engine/ads/AdFormats.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/platform/MainThreadQueue.h"

using namespace engine;
using namespace engine::ads;

namespace {

AdSdkConfig Instant() {
    AdSdkConfig c;
    c.loadLatency = 0;
    c.initLatency = 0;
    c.closeButtonDelay = 0;
    c.autoCloseAfter = 0;
    return c;
}

// Make an interstitial and ask for it; answers are delivered between timed calls.
void BM_InterstitialRequest_FloorIngredientMainThreadPost(benchmark::State& state) {
    Engine engine;
    InstallAdSdk(engine, Instant());
    bench::PostFloor floor{MainThreadQueue::Of(engine)};
    std::vector<std::unique_ptr<InterstitialAd>> ads;
    int n = 0;
    bench::InterleavedTimed(state, "us_per_call", 1e3, floor, [&] {
        std::unique_ptr<InterstitialAd> ad;
        const double ns = bench::TimeNs([&] {
            ad = std::make_unique<InterstitialAd>("unit-interstitial");
            ad->OnAdLoaded() += [] {};
            ad->LoadAd(AdRequest().AddKeyword("game"));
        });
        ads.push_back(std::move(ad));
        if (++n % 256 == 0) {
            engine.Frame(1.0f / 60);
            ads.clear();
        }
        return ns;
    });
}
BENCHMARK(BM_InterstitialRequest_FloorIngredientMainThreadPost);

// Show a loaded interstitial; loading it and closing it happen outside the timed call.
void BM_InterstitialShow_FloorIngredientMainThreadPost(benchmark::State& state) {
    Engine engine;
    InstallAdSdk(engine, Instant());
    AdSdk& sdk = AdSdk::Of(engine);
    bench::PostFloor floor{MainThreadQueue::Of(engine)};
    bench::InterleavedTimed(state, "us_per_call", 1e3, floor, [&] {
        InterstitialAd ad("unit-interstitial");
        ad.LoadAd({});
        engine.Frame(1.0f / 60);
        bool shown = false;
        const double ns = bench::TimeNs([&] { shown = ad.Show(); });
        if (!shown) state.SkipWithError("not shown");
        engine.Frame(1.0f / 60);
        sdk.CloseFullScreenAd();
        engine.Frame(1.0f / 60);
        return ns;
    });
}
BENCHMARK(BM_InterstitialShow_FloorIngredientMainThreadPost)->Iterations(2000);

// The SDK's fixed share of every frame when nothing is due. Floor (the same work less the SDK):
// a frame of an engine without it.
void BM_IdleFrameAdvance_FloorFrameWithoutSdk(benchmark::State& state) {
    Engine bare;
    Engine engine;
    InstallAdSdk(engine, Instant());
    BannerView banner("unit-banner", AdSize::Banner(), AdPosition::Top);
    banner.LoadAd({});
    engine.Frame(1.0f / 60);
    Engine newest;  // neither is current, so both frames make themselves current alike
    bench::Interleaved(state, 64, "us_per_frame", 1e3, [&] { bare.Frame(1.0f / 60); },
                       [&] { engine.Frame(1.0f / 60); });
}
BENCHMARK(BM_IdleFrameAdvance_FloorFrameWithoutSdk);

}  // namespace
