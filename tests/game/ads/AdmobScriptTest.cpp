/*
 * Drives an AdmobScript against a simulated ad SDK and checks which ads it holds, what is on
 * screen and which event lists fire. Tests load a scene, run a frame so that the controller
 * starts, request or show ads, then advance engine time so that the SDK's answers pass through the
 * main-thread queue to the listeners. The probe counts events from the start of the test, so
 * totals include automatic reloads. A show request, even one that returns false, brings a reload
 * about a second later, and many of the time steps are chosen around that delay and the shorter
 * load time.
 */
#include "AdsFixture.h"

namespace adstest {
namespace {

using AdmobScriptTest = AdsFixture;

TEST_F(AdmobScriptTest, AtItsFirstFrameItInitialisesTheSdkWithTheGameRequestSettings) {
    Load();
    EXPECT_FALSE(sdk().iOSAppPauseOnBackground());
    // Start-up takes two frames: the first applies the request settings, and only the second finds
    // the SDK initialised. Running both at once would hide that order.
    Run(kStep);
    EXPECT_TRUE(sdk().iOSAppPauseOnBackground());
    const RequestConfiguration rc = sdk().requestConfiguration();
    EXPECT_EQ(rc.tagForChildDirectedTreatment, ChildDirectedTreatment::Unspecified);
    // The simulator's own id comes first, followed by the one from the settings.
    EXPECT_EQ(rc.testDeviceIds, (std::vector<std::string>{kSimulatorDeviceId, "0123456789ABCDEF0123456789ABCDEF"}));
    EXPECT_FALSE(sdk().initialized());
    Run(kStep);
    EXPECT_TRUE(sdk().initialized());

    const AdRequest request = controller().CreateAdRequest();
    EXPECT_EQ(request.keywords, std::vector<std::string>{"test-keyword"});
    EXPECT_TRUE(request.extras.empty());
    EXPECT_EQ(controller().gameObject()->scene(), engine.persistentScene()) << "it survives scene loads";
    EXPECT_EQ(probe().Total(), 0) << "initialising requests no ad";
}

TEST_F(AdmobScriptTest, ASecondControllerInALaterSceneDestroysItselfAndTheFirstKeepsItsAds) {
    Load();
    Run(kStep);
    AdmobScript* first = &controller();
    first->RequestAndLoadInterstitialAd();
    Run(0.25f);
    auto kept = first->interstitialAd;
    // The ad must be loaded before the second scene arrives, otherwise the later checks could not
    // tell a kept ad from a lost one.
    ASSERT_TRUE(kept->IsLoaded());

    Load(R"(
objects:
  - name: LaterController
    components: [{type: AdmobScript}]
)",
         "Later");
    // The newcomer must not take over the shared instance even before its first frame, which is
    // when it removes its whole object.
    EXPECT_EQ(AdmobScript::instance.get(), first);
    Run(kStep);
    EXPECT_EQ(Find("LaterController"), nullptr);
    EXPECT_EQ(engine.FindObjectsOfType<AdmobScript>().size(), 1u);
    EXPECT_EQ(first->interstitialAd, kept);
    EXPECT_TRUE(kept->IsLoaded());
}

TEST_F(AdmobScriptTest, EverySdkEventReachesItsEventListOnceOnTheMainThread) {
    Load();
    Run(kStep);
    AdmobScript& c = controller();
    EXPECT_FALSE(c.RequestBannerAd(AdSize::Banner(), AdPosition::Top)) << "a load answers later";
    c.RequestAndLoadInterstitialAd();
    c.RequestAndLoadRewardedAd();
    Run(0.25f);
    // One answer each for the banner, the interstitial and the rewarded video.
    EXPECT_EQ(probe().Count("loaded"), 3);

    ASSERT_TRUE(c.ShowInterstitialAd());
    Run(kStep);
    EXPECT_EQ(probe().Count("opening"), 1);
    Run(0.875f);  // the close button is up and the reload was requested
    ASSERT_TRUE(sdk().CloseFullScreenAd());
    Run(0.25f);
    EXPECT_EQ(probe().Count("closed"), 1);
    EXPECT_EQ(probe().Count("loaded"), 4) << "the reloaded interstitial";

    ASSERT_TRUE(c.ShowRewardedAd());
    Run(2.0f);  // the countdown; the rewarded video is reloaded meanwhile
    EXPECT_EQ(probe().Count("reward"), 1);
    ASSERT_TRUE(sdk().CloseFullScreenAd());
    Run(kStep);

    // Loaded is 3 first loads plus 2 reloads; opening and closed count the interstitial and the
    // rewarded video once each. Comparing the whole map also proves that no failure event was
    // heard.
    EXPECT_EQ(probe().heard, (std::map<std::string, int>{{"loaded", 5}, {"opening", 2}, {"reward", 1}, {"closed", 2}}));
    EXPECT_TRUE(probe().allOnMainThread);
}

TEST_F(AdmobScriptTest, TwoInterstitialShowsWithinASecondReloadTwiceEachReplacingTheOneBefore) {
    Load();
    Run(kStep);
    AdmobScript& c = controller();
    c.RequestAndLoadInterstitialAd();
    Run(0.25f);
    const auto shown = c.interstitialAd;
    ASSERT_TRUE(c.ShowInterstitialAd());
    Run(0.5f);
    // This refused show still schedules a reload. With shows at 0 and 0.5 seconds, the reloads
    // fall at 1.0 and 1.5.
    EXPECT_FALSE(c.ShowInterstitialAd()) << "nothing loaded to show";

    Run(0.5f);  // the first reload
    const auto second = c.interstitialAd;
    EXPECT_NE(second, shown);
    // A reload swaps the held pointer but must leave a showing ad alive, or the player would lose
    // it midway.
    EXPECT_FALSE(shown->isDestroyed()) << "the ad on screen plays to its close";
    EXPECT_TRUE(sdk().isShowingFullScreenAd());
    Run(0.25f);
    EXPECT_TRUE(second->IsLoaded());

    Run(0.25f);  // the second reload
    // The second ad was loaded but not shown, so replacing it destroys it.
    EXPECT_TRUE(second->isDestroyed());
    const auto third = c.interstitialAd;
    EXPECT_NE(third, second);
    Run(0.25f);
    EXPECT_TRUE(third->IsLoaded());

    ASSERT_TRUE(sdk().CloseFullScreenAd());
    Run(kStep);
    // Three loads are the original and two reloads. Only the original was shown, so it alone opens
    // and closes.
    EXPECT_EQ(probe().heard, (std::map<std::string, int>{{"loaded", 3}, {"opening", 1}, {"closed", 1}}));
}

TEST_F(AdmobScriptTest, ARewardedVideoShownBeforeItHasLoadedIsPassedToTheSdkAnyway) {
    Load();
    Run(kStep);
    AdmobScript& c = controller();
    EXPECT_FALSE(c.ShowRewardedAd()) << "no rewarded video yet";
    Run(1.0f);  // that show request reloads it: a show request is the retry
    ASSERT_TRUE(c.rewardedAd);
    const auto first = c.rewardedAd;
    // The reload has just created the ad object, and its answer has not come yet.
    EXPECT_FALSE(first->IsLoaded());
    // The result only says that there was an ad to hand over. The failure arrives afterwards as an
    // event, and this show schedules a replacement too.
    EXPECT_TRUE(c.ShowRewardedAd());
    Run(kStep);
    EXPECT_EQ(probe().Count("failed to show"), 1);
    Run(1.0f);
    EXPECT_NE(c.rewardedAd, first);
    Run(0.25f);
    EXPECT_TRUE(c.rewardedAd->IsLoaded());
}

TEST_F(AdmobScriptTest, AFailedRewardedInterstitialShowsNothingUntilALaterReloadSucceeds) {
    Load();
    Run(kStep);
    AdmobScript& c = controller();
    // A fill rate of 0 makes every load fail, and 1 makes every load succeed.
    SetSdk([](AdSdkConfig& s) { s.fillRate = 0; });
    c.RequestAndLoadRewardedInterstitialAd();
    Run(0.5f);
    EXPECT_EQ(c.rewardedInterstitial(), nullptr);
    // Refused shows drive the retries here, so this one causes the second failed load.
    EXPECT_FALSE(c.ShowRewardedInterstitialAd());
    Run(1.5f);  // its reload fails too
    EXPECT_EQ(c.rewardedInterstitial(), nullptr);

    SetSdk([](AdSdkConfig& s) { s.fillRate = 1; });
    EXPECT_FALSE(c.ShowRewardedInterstitialAd()) << "nothing has loaded since";
    // One second until the reload plus a quarter second for the load to answer.
    Run(1.25f);
    ASSERT_NE(c.rewardedInterstitial(), nullptr);
    EXPECT_TRUE(c.ShowRewardedInterstitialAd());
    EXPECT_TRUE(sdk().isShowingFullScreenAd());
    Run(2.0f);
    EXPECT_EQ(probe().Total(), 0) << "this format raises no event list";
}

TEST_F(AdmobScriptTest, ARewardedInterstitialIsLetGoWhenDismissedOrWhenItFailsToPresent) {
    Load();
    Run(kStep);
    AdmobScript& c = controller();
    c.RequestAndLoadRewardedInterstitialAd();
    Run(0.25f);
    ASSERT_NE(c.rewardedInterstitial(), nullptr);
    // With the reload failing, no newer ad can take the slot, so an empty slot after closing can
    // only come from the dismissal. The failed reload must not clear the ad that is still showing.
    SetSdk([](AdSdkConfig& s) { s.fillRate = 0; });  // its reload brings nothing
    ASSERT_TRUE(c.ShowRewardedInterstitialAd());
    Run(2.0f);
    EXPECT_NE(c.rewardedInterstitial(), nullptr) << "still on screen";
    ASSERT_TRUE(sdk().CloseFullScreenAd());
    Run(kStep);
    EXPECT_EQ(c.rewardedInterstitial(), nullptr);

    SetSdk([](AdSdkConfig& s) { s.fillRate = 1; });
    c.RequestAndLoadRewardedInterstitialAd();
    c.RequestAndLoadInterstitialAd();
    Run(0.25f);
    ASSERT_NE(c.rewardedInterstitial(), nullptr);
    ASSERT_TRUE(c.ShowInterstitialAd());
    // Only one full-screen ad fits at a time. The failure to present is handled by the next frame,
    // which empties the slot.
    EXPECT_FALSE(c.ShowRewardedInterstitialAd()) << "another ad is on screen";
    Run(kStep);
    EXPECT_EQ(c.rewardedInterstitial(), nullptr);
}

TEST_F(AdmobScriptTest, TheDismissalOfAnOlderRewardedInterstitialKeepsTheNewerOne) {
    Load();
    Run(kStep);
    AdmobScript& c = controller();
    c.RequestAndLoadRewardedInterstitialAd();
    Run(0.25f);
    // Holding the older ad keeps its id available for comparison after the controller has moved
    // on.
    const auto older = c.rewardedInterstitial();
    ASSERT_TRUE(c.ShowRewardedInterstitialAd());
    Run(1.25f);  // reloaded while the older one is on screen
    const auto newer = c.rewardedInterstitial();
    ASSERT_NE(newer, nullptr);
    EXPECT_NE(newer->id(), older->id());
    Run(0.75f);
    ASSERT_TRUE(sdk().CloseFullScreenAd());
    Run(kStep);
    // The dismissal must clear the slot only if it still holds the dismissed ad; clearing it
    // regardless would throw away the loaded replacement.
    EXPECT_EQ(c.rewardedInterstitial(), newer);
    EXPECT_TRUE(c.ShowRewardedInterstitialAd());
}

TEST_F(AdmobScriptTest, MainBannerRequestsReplaceThePreviousOneButEveryBannerStaysListed) {
    Load();
    Run(kStep);
    AdmobScript& c = controller();
    // No frame runs between these two requests, so the first banner is destroyed while its load is
    // still pending.
    c.RequestBannerAd(AdSize::Banner(), AdPosition::Top);
    c.RequestBannerAd(AdSize::SmartBanner(), AdPosition::Top);
    ASSERT_EQ(c.banners.size(), 2u);
    EXPECT_TRUE(c.banners[0]->isDestroyed());
    EXPECT_EQ(c.bannerView, c.banners[1]);
    c.CreateNewBanner(AdSize::Banner(), AdPosition::Bottom);
    EXPECT_FALSE(c.banners[1]->isDestroyed()) << "a new banner keeps the previous one";
    c.RequestCustomBanner();
    c.RequestCustomBanner();
    ASSERT_EQ(c.banners.size(), 5u);
    EXPECT_FALSE(c.banners[3]->isDestroyed()) << "nor does a custom banner";
    EXPECT_EQ(c.customBannerView, c.banners[4]);
    Run(0.25f);

    const AdOverlay o = sdk().overlay();
    // Five banners were created and one was replaced, which leaves four on screen and four load
    // answers.
    ASSERT_EQ(o.banners.size(), 4u);
    const BannerPlaceholder& custom = o.banners.back();
    EXPECT_EQ(custom.adUnitId, "test/banner") << "the custom banner uses the banner unit";
    // Integer division puts the top edge at 720 / 13 = 55.
    EXPECT_EQ((std::vector<int>{custom.x, custom.y, custom.width, custom.height}), (std::vector<int>{5, 720 / 13, 300, 250}));
    EXPECT_TRUE(custom.testAd);
    EXPECT_EQ(probe().Count("loaded"), 4) << "the replaced banner was destroyed before its answer";

    c.DestroyAllBanners();
    // Destroying leaves the entries in place, so the list still has five valid pointers to
    // inspect.
    for (const auto& b : c.banners) EXPECT_TRUE(b->isDestroyed());
    EXPECT_EQ(c.banners.size(), 5u) << "the list keeps them";
    EXPECT_EQ(bannersOnScreen(), 0u);
    Run(0.5f);
    EXPECT_EQ(probe().Total(), 4);
}

TEST_F(AdmobScriptTest, BannersHideAndShowAndThoseNeverRequestedIgnoreIt) {
    Load();
    Run(kStep);
    AdmobScript& c = controller();
    // None of these banners exists yet, so each call must cope with an empty slot and must not
    // create a banner.
    c.HideBanner();
    c.ShowBanner();
    c.HideCustomBanner();
    c.ShowCustomBanner();
    c.DestroyBanner();
    c.DestroyCustomBanner();
    c.DestroyAllBanners();
    EXPECT_TRUE(c.banners.empty());

    c.RequestBannerAd(AdSize::Banner(), AdPosition::Top);
    c.RequestCustomBanner();
    Run(0.25f);
    EXPECT_EQ(bannersOnScreen(), 2u) << "a loaded banner shows at once";
    c.HideBanner();
    c.HideCustomBanner();
    EXPECT_EQ(bannersOnScreen(), 0u);
    c.ShowCustomBanner();
    // Only the custom banner is visible, so index 0 is the one 300 wide. Once it is destroyed and
    // the main banner shown, index 0 is the one 320 wide.
    EXPECT_EQ(sdk().overlay().banners.at(0).width, 300);
    c.DestroyCustomBanner();
    c.ShowBanner();
    EXPECT_EQ(sdk().overlay().banners.at(0).width, 320);
}

TEST_F(AdmobScriptTest, AnAnswerAlreadyOnItsWayWhenItsAdIsDestroyedIsDropped) {
    Load();
    Run(kStep);
    AdmobScript& c = controller();
    c.RequestBannerAd(AdSize::Banner(), AdPosition::Top);
    // Between the SDK's delivery and the main-thread hand-off of the same frame.
    const int hook = engine.AddHook(
        FramePhase::Input, [&c] { if (c.bannerView->IsLoaded()) c.DestroyBanner(); },
        (AdSdk::kAdvanceOrder + MainThreadQueue::kDrainOrder) / 2);
    Run(0.5f);
    // The hook refers to the controller by reference, so it is removed before the final checks.
    engine.RemoveHook(hook);
    EXPECT_TRUE(c.bannerView->isDestroyed());
    EXPECT_EQ(probe().Total(), 0);
}

// The two counts cover the banner, interstitial and rewarded requests. The rewarded interstitial
// raises no event list, so a separate flag says whether one is held.
struct Misbehaviour {
    const char* name;
    AdFailureMode mode;
    int loaded, failedToLoad;
    bool rewardedInterstitialLoaded;
};

class MisbehavingSdk : public AdsFixture, public ::testing::WithParamInterface<Misbehaviour> {};

TEST_P(MisbehavingSdk, NothingCrashesAndEachSdkEventFiresItsListOnce) {
    const Misbehaviour& m = GetParam();
    sdkConfig.failureMode = m.mode;
    // The failure mode is set before the scene loads, so it applies from the controller's first
    // request.
    sdk().SetConfig(sdkConfig);
    Load();
    Run(kStep);
    AdmobScript& c = controller();
    c.RequestBannerAd(AdSize::Banner(), AdPosition::Top);
    c.RequestAndLoadInterstitialAd();
    c.RequestAndLoadRewardedAd();
    c.RequestAndLoadRewardedInterstitialAd();
    Run(0.5f);
    EXPECT_EQ(probe().Count("loaded"), m.loaded);
    EXPECT_EQ(probe().Count("failed to load"), m.failedToLoad);
    EXPECT_EQ(c.rewardedInterstitial() != nullptr, m.rewardedInterstitialLoaded);

    // This format is shown first, so when it is available it holds the screen and the next two
    // shows meet a busy SDK.
    c.ShowRewardedInterstitialAd();
    EXPECT_EQ(sdk().isShowingFullScreenAd(), m.rewardedInterstitialLoaded) << "a repeated answer keeps the ad alive";
    c.ShowInterstitialAd();
    c.ShowRewardedAd();
    Run(1.0f);  // the reloads are on their way

    // Destroying the controller while reloads are pending is the point of the test: the three
    // seconds that follow give late timers and answers time to arrive, and the counts must not
    // move.
    engine.Destroy(c.gameObject());
    Run(kStep);
    ASSERT_EQ(AdmobScript::instance.get(), nullptr);
    const auto heard = probe().heard;
    Run(3.0f);
    EXPECT_EQ(probe().heard, heard) << "nothing reaches a destroyed controller";
    EXPECT_TRUE(probe().allOnMainThread);
}

// The double-answer case expects 3 requests times 2 answers = 6 loads, and the failing case 3
// failures. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AdmobScript, MisbehavingSdk,
                         ::testing::Values(Misbehaviour{"NeverAnswers", AdFailureMode::NeverAnswers, 0, 0, false},
                                           Misbehaviour{"FailsEveryLoad", AdFailureMode::FailEveryLoad, 0, 3, false},
                                           Misbehaviour{"AnswersTwice", AdFailureMode::AnswersTwice, 6, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdmobScriptTest, CallbacksFromTheWorkerThreadAreAppliedOnTheMainThreadOnly) {
    SetSdk([](AdSdkConfig& s) {
        // Half the loads fail and the answer times vary, so both events occur and answers arrive
        // interleaved with new requests.
        s.fillRate = 0.5f;
        s.latencyJitter = 0.5f;
    });
    Load();
    Run(kStep);
    AdmobScript& c = controller();
    const auto mainThread = std::this_thread::get_id();
    int offMain = 0;
    // Each listener adds 1 when it runs on a thread other than the one running the test, so the
    // sum must stay 0.
    c.OnAdLoadedEvent.AddListener([&] { offMain += std::this_thread::get_id() != mainThread; });
    c.OnAdFailedToLoadEvent.AddListener([&] { offMain += std::this_thread::get_id() != mainThread; });
    constexpr int kBanners = 40;
    for (int i = 0; i < kBanners; ++i) {
        c.CreateNewBanner(AdSize::Banner(), AdPosition::Bottom);
        // Ten of the 40 rounds add such a request. They raise no event list, so the total below is
        // still one answer per banner.
        if (i % 4 == 0) c.RequestAndLoadRewardedInterstitialAd();  // answered through its load callback
        // Short frames keep the queue draining while loads are still in flight.
        engine.Frame(kStep / 4);
    }
    Run(2.0f);
    const int loaded = probe().Count("loaded"), failed = probe().Count("failed to load");
    EXPECT_EQ(loaded + failed, kBanners) << "one answer for each banner";
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
    EXPECT_EQ(offMain, 0);
    EXPECT_TRUE(probe().allOnMainThread);
}

TEST_F(AdmobScriptTest, WithoutAnAppOpenUnitNoAppOpenAdIsLoadedOrShown) {
    // The capture starts before loading, so a missing unit id must stay silent from start-up
    // through the pause and return.
    LogCapture log;
    Load();
    Run(0.5f);
    EXPECT_EQ(controller().appOpen(), nullptr);
    engine.BroadcastApplicationPause(true);
    engine.BroadcastApplicationPause(false);
    Run(0.5f);
    EXPECT_FALSE(sdk().isShowingFullScreenAd());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AdmobScriptTest, AnAppOpenAdShowsOnReturnToTheForegroundAndIsReplacedAfterItsDismissal) {
    // The unit id must be in the settings before the controller starts, since the first app-open
    // ad is loaded without a request from the test.
    UseSettings([](AdPublisherSettings& s) { s.AdmobAppOpenId = "test/app-open"; });
    Load();
    Run(0.375f);
    const auto first = controller().appOpen();
    ASSERT_NE(first, nullptr);

    LogCapture log;
    engine.BroadcastApplicationPause(true);
    EXPECT_FALSE(sdk().isShowingFullScreenAd()) << "shown only on the way back";
    engine.BroadcastApplicationPause(false);
    EXPECT_TRUE(sdk().isShowingFullScreenAd());
    engine.BroadcastApplicationPause(false);  // back again while it is on screen: no second show
    Run(kStep);
    // The exact list proves that the repeated return caused neither a second presentation nor a
    // failure message.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[info] AppOpenAd presented.", "[info] AppOpenAd recorded an impression."}));
    EXPECT_TRUE(controller().showingAppOpenAd());
    // The ad stays in its slot while on screen and is dropped only by the dismissal.
    EXPECT_EQ(controller().appOpen(), first);

    Run(1.0f);
    ASSERT_TRUE(sdk().CloseFullScreenAd());
    Run(kStep);
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines().back(), "[info] AppOpenAd dismissed.");
    EXPECT_FALSE(controller().showingAppOpenAd());
    EXPECT_EQ(controller().appOpen(), nullptr) << "discarded after its dismissal";
    Run(0.25f);
    ASSERT_NE(controller().appOpen(), nullptr);
    // The replacement loads by itself after the dismissal, and a different id shows that it is not
    // the old ad put back.
    EXPECT_NE(controller().appOpen()->id(), first->id());
}

}  // namespace
}  // namespace adstest
