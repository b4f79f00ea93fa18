/*
 * Steps a simulated ad SDK through fixed engine frames and checks what ads of several formats
 * report, when, and on which thread. A typical test hooks an ad to a Recorder, calls LoadAd,
 * advances time with Run, then compares the ordered event texts and the overlay. Ad callbacks
 * arrive on the SDK's worker thread, so the recorder locks and results meant for the main thread
 * pass through RunOnMainThread. Tests needing another fill rate, failure mode or closing behaviour
 * change a copy of the fixture's config and hand it to SetConfig.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ads/AdFormats.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/Engine.h"

using namespace engine;
using namespace engine::ads;

namespace {

// An eighth is exact in binary, so summing frames brings no rounding drift.
constexpr float kStep = 0.125f;  // frames of 1/8 s: latencies of 0.5 s answer at frame 4 exactly

// What the SDK's worker reported, safe to read from the test's thread.
struct Recorder {
    // Guards both vectors, which the worker appends to and the test reads.
    std::mutex m;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    // The text and the calling thread's id are stored under one lock, so the same index in both
    // vectors belongs to the same event.
    void Add(std::string e) {
        std::lock_guard l(m);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy, so the caller can compare it after the lock is released.
    std::vector<std::string> Events() {
        std::lock_guard l(m);
        return events;
    }
    // True when nothing was recorded, so a test must also check that events did arrive.
    bool AllOffMainThread(std::thread::id main) {
        std::lock_guard l(m);
        for (auto id : threads)
            if (id == main) return false;
        return true;
    }
};

// Turns each callback into a short text so a whole sequence can be compared in order; error codes
// and paid amounts are part of it, as in "failed to load 3". The handlers keep a reference to the
// recorder, which must therefore outlive any callback the ad can still make.
void Hook(Ad& ad, Recorder& r) {
    ad.OnAdLoaded() += [&r] { r.Add("loaded"); };
    ad.OnAdFailedToLoad() += [&r](const AdError& e) { r.Add("failed to load " + std::to_string(e.code)); };
    ad.OnAdOpening() += [&r] { r.Add("opening"); };
    ad.OnAdClosed() += [&r] { r.Add("closed"); };
    ad.OnAdFailedToShow() += [&r](const AdError& e) { r.Add("failed to show " + std::to_string(e.code)); };
    ad.OnAdPaid() += [&r](const AdValue& v) { r.Add("paid " + std::to_string(v.valueMicros)); };
    ad.OnUserEarnedReward() += [&r](const Reward&) { r.Add("reward"); };
}

class AdSdkStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        config.loadLatency = 0.5f;
        config.closeButtonDelay = 1.0f;
        config.rewardedLength = 2.0f;
        config.autoCloseAfter = -1;  // the test presses the close button
        InstallAdSdk(engine, config);
    }
    // Adding 0.5 rounds to the nearest whole frame: 1.125 s gives 9 frames and 0.25 s gives 2.
    // Less than half a frame runs none.
    void Run(float seconds) {
        for (int i = 0, n = int(seconds / kStep + 0.5f); i < n; ++i) engine.Frame(kStep);
    }
    AdSdk& sdk() { return AdSdk::Of(engine); }
    Engine engine;
    AdSdkConfig config;
    Recorder rec;
};

}  // namespace

TEST_F(AdSdkStandIn, LoadAnswersOnTheWorkerAfterItsLatencyAndIsAppliedOnTheMainThread) {
    const auto mainId = std::this_thread::get_id();
    InterstitialAd ad("unit-interstitial");
    Hook(ad, rec);
    int appliedOnMain = 0;
    ad.OnAdLoaded() += [&] {
        sdk().RunOnMainThread([&] {
            EXPECT_EQ(std::this_thread::get_id(), mainId);
            ++appliedOnMain;
        });
    };
    ad.LoadAd(AdRequest().AddKeyword("game"));
    // Three frames make 0.375 s, still short of the 0.5 s latency.
    Run(3 * kStep);
    EXPECT_FALSE(ad.IsLoaded());
    EXPECT_TRUE(rec.Events().empty());
    Run(kStep);  // 0.5 s of real time: the answer and its hand-off land in this frame
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"loaded"});
    EXPECT_TRUE(rec.AllOffMainThread(mainId)) << "the SDK calls back on its own thread";
    EXPECT_EQ(appliedOnMain, 1);
}

TEST_F(AdSdkStandIn, AnswersFollowTheFillRateAndTheFailureModes) {
    struct Case {
        const char* what;
        float fill;
        AdFailureMode mode;
        std::vector<std::string> events;
        bool loaded;
    } cases[] = {
        {"full fill", 1, AdFailureMode::None, {"loaded"}, true},
        {"no fill", 0, AdFailureMode::None, {"failed to load 3"}, false},
        {"every load fails", 1, AdFailureMode::FailEveryLoad, {"failed to load 2"}, false},
        {"never answers", 1, AdFailureMode::NeverAnswers, {}, false},
        {"answers twice", 1, AdFailureMode::AnswersTwice, {"loaded", "loaded"}, true},
    };
    for (const Case& c : cases) {
        AdSdkConfig cfg = config;
        cfg.fillRate = c.fill;
        cfg.failureMode = c.mode;
        sdk().SetConfig(cfg);
        // A new recorder and ad for each case keep its events apart from the others. The recorder
        // is declared first so that it is destroyed after the ad that refers to it.
        Recorder r;
        RewardedAd ad("unit-rewarded");
        Hook(ad, r);
        ad.LoadAd({});
        // Four times the latency, which leaves room for a second answer to show up and makes an
        // empty list mean silence rather than lateness.
        Run(2.0f);
        EXPECT_EQ(r.Events(), c.events) << c.what;
        EXPECT_EQ(ad.IsLoaded(), c.loaded) << c.what;
    }
}

TEST_F(AdSdkStandIn, AnEmptyAdUnitIdIsAnInvalidRequest) {
    BannerView banner("", AdSize::Banner(), AdPosition::Top);
    Hook(banner, rec);
    banner.LoadAd({});
    Run(1.0f);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"failed to load 1"});
}

TEST_F(AdSdkStandIn, SameSeedGivesTheSameFills) {
    // Runs sixteen loads one after another and notes which were filled. A second call with the
    // same seed must repeat the pattern from its beginning, although the first call has already
    // gone through sixteen loads.
    auto fills = [&](uint32_t seed) {
        AdSdkConfig cfg = config;
        cfg.fillRate = 0.5f;
        cfg.seed = seed;
        sdk().SetConfig(cfg);
        std::vector<bool> out;
        for (int i = 0; i < 16; ++i) {
            InterstitialAd ad("unit");
            ad.LoadAd({});
            Run(0.5f);
            out.push_back(ad.IsLoaded());
        }
        return out;
    };
    auto a = fills(7);
    EXPECT_EQ(fills(7), a);
    // A half fill rate must yield both outcomes here; an all-filled or all-empty series would
    // equal its repeat whatever the seed did.
    EXPECT_NE(std::count(a.begin(), a.end(), true), 0);
    EXPECT_NE(std::count(a.begin(), a.end(), false), 0);
}

TEST_F(AdSdkStandIn, InterstitialShowsOnceWithACloseButtonAfterItsDelay) {
    InterstitialAd ad("unit");
    Hook(ad, rec);
    // The refused show is reported as an event too, which is why "failed to show 4" comes first in
    // the final list.
    EXPECT_FALSE(ad.Show()) << "not loaded yet";
    ad.LoadAd({});
    Run(0.5f);
    ASSERT_TRUE(ad.Show());
    EXPECT_TRUE(sdk().isShowingFullScreenAd());
    Run(kStep);
    AdOverlay o = sdk().overlay();
    ASSERT_TRUE(o.fullScreen);
    EXPECT_EQ(o.ad.format, AdFormat::Interstitial);
    // Only 0.125 s of the 1 s close delay has passed. The next Run brings it to 1.125 s, when the
    // button is there and closing is accepted.
    EXPECT_FALSE(o.ad.closeButton);
    EXPECT_FALSE(sdk().CloseFullScreenAd()) << "no close button yet";
    Run(1.0f);
    EXPECT_TRUE(sdk().overlay().ad.closeButton);
    EXPECT_TRUE(sdk().CloseFullScreenAd());
    // One frame lets the close take effect and its callback arrive before both are checked.
    Run(kStep);
    EXPECT_FALSE(sdk().isShowingFullScreenAd());
    EXPECT_FALSE(ad.IsLoaded()) << "an interstitial is used up by its show";
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"failed to show 4", "loaded", "opening", "paid 1000", "closed"}));
}

TEST_F(AdSdkStandIn, HeadlessViewerClosesTheAdByItself) {
    AdSdkConfig cfg = config;
    cfg.autoCloseAfter = 0.25f;
    sdk().SetConfig(cfg);
    InterstitialAd ad("unit");
    Hook(ad, rec);
    ad.LoadAd({});
    Run(0.5f);
    ad.Show();
    // The automatic close counts from the moment the close button appears: 1.0 s + 0.25 s = 1.25
    // s. The ad is therefore still up at 1.125 s and gone at 1.375 s.
    Run(1.125f);
    EXPECT_TRUE(sdk().isShowingFullScreenAd());
    Run(0.25f);
    EXPECT_FALSE(sdk().isShowingFullScreenAd());
    EXPECT_EQ(rec.Events().back(), "closed");
}

TEST_F(AdSdkStandIn, RewardedVideoRewardsAtTheEndOfItsCountdownEvenAfterItsHandleIsDropped) {
    auto ad = std::make_unique<RewardedAd>("unit-rewarded");
    Hook(*ad, rec);
    ad->LoadAd({});
    Run(0.5f);
    ASSERT_TRUE(ad->Show());
    Run(1.0f);
    // One second of the two-second video has played, so one is left.
    EXPECT_NEAR(sdk().overlay().ad.rewardSecondsLeft, 1.0f, 1e-4f);
    EXPECT_FALSE(sdk().CloseFullScreenAd()) << "no skipping a rewarded video";
    // The assignment destroys the handle of the ad on screen, yet the show must run on and keep
    // reporting. The new ad is not hooked, so every event compared below comes from the dropped
    // one.
    ad = std::make_unique<RewardedAd>("unit-rewarded");  // the reload one second after the show
    Run(1.0f);
    EXPECT_TRUE(sdk().CloseFullScreenAd());
    Run(kStep);
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "opening", "paid 1000", "reward", "closed"}));
}

TEST_F(AdSdkStandIn, ShowingWhileAnotherAdIsUpFails) {
    InterstitialAd first("a");
    RewardedAd second("b");
    Hook(second, rec);
    first.LoadAd({});
    second.LoadAd({});
    Run(0.5f);
    ASSERT_TRUE(first.Show());
    // Only the second ad is hooked, so the list below holds its events alone. A refused show does
    // not use up the loaded ad, unlike a completed one.
    EXPECT_FALSE(second.Show());
    Run(kStep);
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "failed to show 5"}));
    EXPECT_TRUE(second.IsLoaded()) << "it can still be shown later";
}

TEST_F(AdSdkStandIn, RewardedInterstitialLoadsStaticallyAndRewardsThroughItsShowCallback) {
    std::shared_ptr<RewardedInterstitialAd> loaded;
    std::atomic<int> rewards{0}, errors{0};
    RewardedInterstitialAd::Load("unit-ri", {}, [&](std::shared_ptr<RewardedInterstitialAd> ad, const AdError* e) {
        if (e) ++errors;
        // The load callback runs on the worker, so the assignment to loaded is handed to the main
        // thread, which reads it. Capturing ad by value keeps the ad alive until then; a reference
        // would dangle once the callback returned.
        sdk().RunOnMainThread([&, ad] { loaded = ad; });
    });
    Run(0.5f);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(errors, 0);
    // Adds up amounts rather than calls, so the 1 expected below means a single reward with an
    // amount of 1.
    ASSERT_TRUE(loaded->Show([&](const Reward& r) { rewards += int(r.amount); }));
    Run(2.0f);
    EXPECT_EQ(rewards, 1);

    AdSdkConfig cfg = config;
    cfg.fillRate = 0;
    sdk().SetConfig(cfg);
    RewardedInterstitialAd::Load("unit-ri", {}, [&](std::shared_ptr<RewardedInterstitialAd> ad, const AdError* e) {
        // A failed load passes an error and a null ad, and both are required for the count to
        // rise.
        if (e && !ad) ++errors;
    });
    Run(0.5f);
    EXPECT_EQ(errors, 1);
}

TEST_F(AdSdkStandIn, ANewerLoadOrADestroyMakesAPendingAnswerStale) {
    InterstitialAd ad("unit");
    Hook(ad, rec);
    ad.LoadAd({});
    Run(0.25f);
    // The second load starts the wait again at 0.25 s. The first answer would have been due at 0.5
    // s, where nothing may arrive; the second is due at 0.75 s and gives the single "loaded".
    ad.LoadAd({});
    Run(0.25f);
    EXPECT_TRUE(rec.Events().empty()) << "the first answer was superseded";
    Run(0.25f);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"loaded"});

    Recorder r2;
    InterstitialAd gone("unit");
    Hook(gone, r2);
    gone.LoadAd({});
    // Destroying the ad cancels the pending answer, so neither success nor failure is reported
    // even well past the latency.
    gone.Destroy();
    Run(1.0f);
    EXPECT_TRUE(r2.Events().empty());
    EXPECT_FALSE(gone.Show());
}

TEST_F(AdSdkStandIn, LoadedBannersAreDrawnWhereTheirPositionPutsThem) {
    BannerView top("b", AdSize::Banner(), AdPosition::Top);
    BannerView smart("b", AdSize::SmartBanner(), AdPosition::Bottom);
    // Integer division gives 720 / 13 = 55, the y expected below.
    BannerView custom("b", AdSize::MediumRectangle(), 5, 720 / 13);
    top.LoadAd({});
    smart.LoadAd({});
    custom.LoadAd({});
    EXPECT_TRUE(sdk().overlay().banners.empty()) << "nothing before the answer";
    Run(0.5f);
    auto b = sdk().overlay().banners;
    ASSERT_EQ(b.size(), 3u);
    // The overlay measures 1280 by 720: the top banner is centred at (1280 - 320) / 2 = 480, and
    // the bottom one sits at 720 - 50 = 670 across the full width. Banners are listed in the order
    // they were created.
    EXPECT_EQ((std::vector<int>{b[0].x, b[0].y, b[0].width, b[0].height}), (std::vector<int>{480, 0, 320, 50}));
    EXPECT_EQ((std::vector<int>{b[1].x, b[1].y, b[1].width, b[1].height}), (std::vector<int>{0, 670, 1280, 50}));
    EXPECT_EQ((std::vector<int>{b[2].x, b[2].y, b[2].width, b[2].height}), (std::vector<int>{5, 55, 300, 250}));

    // Hiding can be undone and keeps the ad loaded, while destroying removes it. Of three banners
    // one is left, and Show brings the count back to two without another load.
    top.Hide();
    smart.Destroy();
    EXPECT_EQ(sdk().overlay().banners.size(), 1u);
    top.Show();
    EXPECT_TRUE(top.isVisible());
    EXPECT_EQ(sdk().overlay().banners.size(), 2u);
}

TEST_F(AdSdkStandIn, BannersHiddenBeforeTheirAnswerStayHiddenAndDroppedOnesAreGone) {
    auto banner = std::make_unique<BannerView>("b", AdSize::Banner(), AdPosition::Top);
    // Hiding works before there is anything to draw: the load still succeeds, but the banner stays
    // out of the overlay until Show.
    banner->Hide();
    banner->LoadAd({});
    Run(0.5f);
    EXPECT_TRUE(banner->IsLoaded());
    EXPECT_TRUE(sdk().overlay().banners.empty());
    banner->Show();
    EXPECT_EQ(sdk().overlay().banners.size(), 1u);
    // Dropping the handle takes the banner off at once, with no frame in between, unlike a
    // full-screen ad that is already showing.
    banner.reset();
    EXPECT_TRUE(sdk().overlay().banners.empty());
}

TEST_F(AdSdkStandIn, TappingAShownBannerOpensAndClosesIt) {
    BannerView banner("b", AdSize::Banner(), AdPosition::Top);
    Hook(banner, rec);
    EXPECT_FALSE(sdk().TapBanner(banner.id())) << "not loaded";
    banner.LoadAd({});
    Run(0.5f);
    // The overlay's id is accepted by TapBanner, and a single tap reports both the opening and the
    // closing by the next frame.
    EXPECT_TRUE(sdk().TapBanner(sdk().overlay().banners.at(0).id));
    Run(kStep);
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(AdSdkStandIn, InitialiseCompletesOnTheWorkerAndRequestSettingsAreKept) {
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> done{0};
    // Atomic because the worker writes it while the test thread reads it.
    std::atomic<bool> offMain{false};
    sdk().SetiOSAppPauseOnBackground(true);
    sdk().SetRequestConfiguration({ChildDirectedTreatment::Unspecified, {kSimulatorDeviceId, "0123456789abcdef0123456789abcdef"}});
    sdk().Initialize([&](const InitializationStatus& s) {
        offMain = std::this_thread::get_id() != mainId;
        if (!s.adapters.empty()) ++done;
    });
    // A null callback is accepted, and done staying at 1 shows that the first callback does not
    // run again.
    sdk().Initialize(nullptr);  // a second initialisation is harmless
    EXPECT_FALSE(sdk().initialized());
    Run(0.125f);
    EXPECT_TRUE(sdk().initialized());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(offMain);
    EXPECT_TRUE(sdk().iOSAppPauseOnBackground());
    EXPECT_EQ(sdk().requestConfiguration().testDeviceIds.size(), 2u);

    BannerView banner("b", AdSize::Banner(), AdPosition::Top);
    banner.LoadAd({});
    Run(0.5f);
    // The simulator's id was put in the test device list before this load, which is what marks the
    // banner as a test ad.
    EXPECT_TRUE(sdk().overlay().banners.at(0).testAd) << "this device is in the test list";
}

TEST_F(AdSdkStandIn, AppOpenAdPresentsAndDismisses) {
    std::shared_ptr<AppOpenAd> ad;
    AppOpenAd::Load("unit-open", {}, [&](std::shared_ptr<AppOpenAd> a, const AdError*) {
        sdk().RunOnMainThread([&, a] { ad = a; });
    });
    Run(0.5f);
    ASSERT_TRUE(ad);
    // Hooked only after the load has answered, so the sequence starts at "opening" with no
    // "loaded" before it.
    Hook(*ad, rec);
    ASSERT_TRUE(ad->Show());
    Run(1.0f);
    ASSERT_TRUE(sdk().CloseFullScreenAd());
    Run(kStep);
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"opening", "paid 1000", "closed"}));
}

TEST(AdSdkSettingsAsset, CarriesItsValuesIntoTheConfigAndRejectsImpossibleOnes) {
    AdSdkSettings s;
    // Every field gets a different value, so two fields swapped in ToConfig would show up in the
    // comparison.
    s.fillRate = 0.25f;
    s.loadLatency = 2;
    s.latencyJitter = 0.5f;
    s.initLatency = 0.3f;
    s.closeButtonDelay = 4;
    s.rewardedLength = 15;
    s.autoCloseAfter = -1;
    AdSdkConfig c = s.ToConfig();
    EXPECT_EQ((std::vector<float>{c.fillRate, c.loadLatency, c.latencyJitter, c.initLatency, c.closeButtonDelay,
                                  c.rewardedLength, c.autoCloseAfter}),
              (std::vector<float>{0.25f, 2, 0.5f, 0.3f, 4, 15, -1}));
    // A negative autoCloseAfter passes, since it means the ad does not close by itself; a negative
    // loadLatency is refused below.
    EXPECT_EQ(s.Validate(), "");
    s.fillRate = 1.5f;
    EXPECT_EQ(s.Validate(), "fillRate must be between 0 and 1");
    // Made valid again so that the next message can come only from the latency check.
    s.fillRate = 1;
    s.loadLatency = -1;
    EXPECT_EQ(s.Validate(), "latencies and durations cannot be negative");
}
