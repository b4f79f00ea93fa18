// Main-thread cost of the ad SDK stand-in's calls, against a floor: one post to the main-thread
// queue (a lock and a push). Target: a request or a show under 50 µs on the main thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/ads/AdFormats.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/platform/MainThreadQueue.h"

using namespace engine;
using namespace engine::ads;

namespace {

using Clock = std::chrono::steady_clock;
double g_floorNs = 0;  // per call, set by the floor benchmark, which runs first

void Report(benchmark::State& state, double totalNs, int64_t calls) {
    double per = totalNs / double(calls);
    state.counters["us_per_call"] = per / 1e3;
    if (g_floorNs > 0) state.counters["x_floor"] = per / g_floorNs;
}

AdSdkConfig Instant() {
    AdSdkConfig c;
    c.loadLatency = 0;
    c.initLatency = 0;
    c.closeButtonDelay = 0;
    c.autoCloseAfter = 0;
    return c;
}

void BM_Floor_MainThreadPost(benchmark::State& state) {
    Engine engine;
    MainThreadQueue& q = MainThreadQueue::Of(engine);
    int64_t n = 0;
    auto start = Clock::now();
    for (auto _ : state) {
        q.Post([] {});
        if (++n % 1024 == 0) q.Drain();
    }
    g_floorNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(n);
    state.counters["us_per_call"] = g_floorNs / 1e3;
}
BENCHMARK(BM_Floor_MainThreadPost);

// Make an interstitial and ask for it; answers are delivered between timed batches.
void BM_InterstitialRequest(benchmark::State& state) {
    Engine engine;
    InstallAdSdk(engine, Instant());
    std::vector<std::unique_ptr<InterstitialAd>> ads;
    double ns = 0;
    int64_t n = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto ad = std::make_unique<InterstitialAd>("unit-interstitial");
        ad->OnAdLoaded() += [] {};
        ad->LoadAd(AdRequest().AddKeyword("game"));
        ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        ads.push_back(std::move(ad));
        if (++n % 256 == 0) {
            state.PauseTiming();
            engine.Frame(1.0f / 60);
            ads.clear();
            state.ResumeTiming();
        }
    }
    Report(state, ns, n);
}
BENCHMARK(BM_InterstitialRequest);

// Show a loaded interstitial; loading it and closing it happen outside the timed call.
void BM_InterstitialShow(benchmark::State& state) {
    Engine engine;
    InstallAdSdk(engine, Instant());
    AdSdk& sdk = AdSdk::Of(engine);
    double ns = 0;
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        InterstitialAd ad("unit-interstitial");
        ad.LoadAd({});
        engine.Frame(1.0f / 60);
        state.ResumeTiming();
        auto t0 = Clock::now();
        bool shown = ad.Show();
        ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        ++n;
        state.PauseTiming();
        if (!shown) state.SkipWithError("not shown");
        engine.Frame(1.0f / 60);
        sdk.CloseFullScreenAd();
        engine.Frame(1.0f / 60);
        state.ResumeTiming();
    }
    Report(state, ns, n);
}
BENCHMARK(BM_InterstitialShow)->Iterations(2000);

// The SDK's fixed share of every frame when nothing is due.
void BM_IdleFrameAdvance(benchmark::State& state) {
    Engine engine;
    InstallAdSdk(engine, Instant());
    BannerView banner("unit-banner", AdSize::Banner(), AdPosition::Top);
    banner.LoadAd({});
    engine.Frame(1.0f / 60);
    int64_t n = 0;
    auto start = Clock::now();
    for (auto _ : state) {
        engine.Frame(1.0f / 60);
        ++n;
    }
    Report(state, std::chrono::duration<double, std::nano>(Clock::now() - start).count(), n);
}
BENCHMARK(BM_IdleFrameAdvance);

}  // namespace
