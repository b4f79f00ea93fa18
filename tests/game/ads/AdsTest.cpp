/*
 * Tests the ads facade from scene load to what the player would get. A call on the facade goes to
 * the controller and on to the simulated network, whose state is checked; links end up in opened
 * and choices in Prefs. Timing matters: a facade claims Calling while its scene loads, starts
 * preloading and the rating countdown at its first frame, and has its ads 0.25 s later. That is
 * why many tests run one step first and then wait.
 */
#include "AdsFixture.h"
#include "game/core/GameManager.h"

namespace adstest {
namespace {

using AdsTest = AdsFixture;

// Each link is a store prefix from FillSettings followed by the ApplicationId com.example.test.
const char* kPlayStoreLink = "https://play.example/details?id=com.example.test";
const char* kAmazonStoreLink = "https://amazon.example/dl/android?p=com.example.test";

// Builds a scene with a facade and no controller. The fields are pasted into a YAML flow mapping,
// so several are parted by commas, as in "apkFor: Amazon, defaultBannerType: SmartBanner".
std::string FacadeScene(const std::string& fields) {
    return "objects:\n  - name: AdsManager\n    components:\n      - {type: Ads, " + fields + "}\n";
}

const char* kAmazonScene = R"(
objects:
  - name: AdsManager
    components:
      - {type: Ads, apkFor: Amazon}
  - name: Controller
    components: [{type: AdmobScript}]
)";

TEST_F(AdsTest, TheFirstFacadeBecomesCallingSurvivesSceneLoadsAndStoresItsBannerType) {
    struct Case {
        const char* fields;
        int storedBanner;
        bool amazon;
    };
    // The Amazon case names no banner type and still expects 1, so Banner is the default.
    for (Case c : {Case{"defaultBannerType: Banner", 1, false}, Case{"defaultBannerType: SmartBanner", 2, false},
                   Case{"apkFor: Amazon", 1, true}}) {
        // Clears the value stored by the case before, so a match can only come from this load.
        Prefs::DeleteAll();
        Load(FacadeScene(c.fields));
        // No frame has run yet: claiming Calling, moving to the persistent scene and storing the
        // banner type all happen during the load.
        GameObject* holder = Find("AdsManager");
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(Ads::Calling.get(), holder->GetComponent<Ads>()) << c.fields;
        EXPECT_EQ(holder->scene(), engine.persistentScene()) << c.fields;
        EXPECT_EQ(Prefs::GetInt("banner"), c.storedBanner) << c.fields;
        EXPECT_EQ(facade().AmazonBuild, c.amazon) << c.fields;
        // While Calling is taken a later facade stays inert, so this one has to go before the next
        // case loads its own.
        engine.DestroyImmediate(holder);
        EXPECT_EQ(Ads::Calling.get(), nullptr);
    }
}

TEST_F(AdsTest, TheRatePromptComesTwoAndAHalfSecondsAfterTheFirstFrameWithItsExactTexts) {
    Load(kAdsScene);
    Run(kStep);
    // 19 frames after the first one, a single step short of 2.5 s; the next Run supplies the
    // twentieth.
    Run(2.375f);
    EXPECT_FALSE(dialog().isShowing());
    Run(kStep);
    ASSERT_TRUE(dialog().isShowing());
    const RateDialogContent& shown = *dialog().current();
    EXPECT_EQ(shown.title, "Like this game?");
    EXPECT_EQ(shown.message, "Please take a moment to rate it. Thanks for your support!");
    EXPECT_EQ(dialog().buttons(), (std::vector<std::pair<std::string, MessageState>>{
                                      {"Rate Now", MessageState::RATED}, {"Later", MessageState::REMIND}}))
        << "the decline button has no text";
    EXPECT_EQ(shown.link, kPlayStoreLink);
}

TEST_F(AdsTest, EachRateOutcomeLogsItsLineAndOnlyRatingOpensTheStore) {
    Load(kAdsScene);
    Run(kStep);
    struct Case {
        MessageState outcome;
        std::vector<std::string> lines;
    };
    // CLOSED and YES are answers the facade has no line for, so both the log and the opened links
    // must stay untouched.
    for (const Case& c : {Case{MessageState::RATED, {"[info] Rate Button pressed"}},
                          Case{MessageState::REMIND, {"[info] Remind Button pressed"}},
                          Case{MessageState::DECLINED, {"[info] Declined Button pressed"}},
                          Case{MessageState::CLOSED, {}}, Case{MessageState::YES, {}}}) {
        // Brings the dialog up directly, without the 2.5 s wait, and does so anew for every
        // outcome because each Answer uses it up.
        facade().OnRatePopUp();
        // Starts after the popup, so only lines caused by the answer are compared.
        LogCapture log;
        ASSERT_TRUE(dialog().Answer(c.outcome));
        EXPECT_EQ(log.Lines(), c.lines) << ToString(c.outcome);
    }
    EXPECT_EQ(opened, std::vector<std::string>{kPlayStoreLink});
    EXPECT_EQ(Prefs::Store().All().size(), 1u) << "nothing but the banner type is stored";
}

TEST_F(AdsTest, ALaterFacadeStaysInertButPromptsAndPreloadsAtItsFirstFrame) {
    Load(kAdsScene);
    Run(kStep);
    Ads* first = &facade();
    Run(2.5f);
    // Answers the first facade's prompt, so a dialog seen further down can only come from the
    // later one.
    ASSERT_TRUE(dialog().Answer(MessageState::REMIND));
    // Kept to compare by identity, as a second preload replaces the controller's ad.
    const auto interstitial = controller().interstitialAd;

    Load(FacadeScene("apkFor: Amazon, defaultBannerType: SmartBanner"), "Later");
    Ads* later = nullptr;
    // An inert facade is not moved to the persistent scene, so it is still among the roots of its
    // own.
    for (GameObject* r : engine.FindScene("Later")->roots()) later = r->GetComponent<Ads>();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(Ads::Calling.get(), first);
    EXPECT_FALSE(later->AmazonBuild) << "inert at creation";
    // The later facade asks for SmartBanner, which would be stored as 2; the 1 shows that it wrote
    // nothing.
    EXPECT_EQ(Prefs::GetInt("banner"), 1);
    EXPECT_EQ(later->gameObject()->scene()->name(), "Later");

    Run(kStep);  // its first frame
    // The scene says Amazon, but AmazonBuild is never set on an inert facade, so its first frame
    // picks the Play prefix.
    EXPECT_EQ(later->PathOnStore, "https://play.example/details?id=");
    EXPECT_NE(controller().interstitialAd, interstitial) << "it preloads again";
    Run(2.375f);
    EXPECT_FALSE(dialog().isShowing());
    Run(kStep);
    ASSERT_TRUE(dialog().isShowing());
    LogCapture log;
    dialog().Answer(MessageState::DECLINED);
    EXPECT_EQ(log.Count("[info] Declined Button pressed"), 2) << "both facades hear the outcome";
}

TEST_F(AdsTest, TheAmazonBuildShowsNoInterstitialThroughShowAdsButEverythingElseWorks) {
    Load(kAmazonScene);
    Run(kStep);
    Run(0.25f);
    EXPECT_EQ(facade().PathOnStore, "https://amazon.example/dl/android?p=");

    facade().ShowAds();
    EXPECT_FALSE(sdk().isShowingFullScreenAd());
    // The ad was ready and is still unused, so ShowAds held it back rather than failing for want
    // of one.
    EXPECT_TRUE(controller().interstitialAd->IsLoaded());
    facade().More_Games();
    facade().Show_Rating();
    // On Amazon, More_Games opens the game's own store page, the same as rating does, and not
    // MoreGamesURL.
    EXPECT_EQ(opened, (std::vector<std::string>{kAmazonStoreLink, kAmazonStoreLink}));

    EXPECT_TRUE(facade().ShowInterstitial());
    EXPECT_TRUE(sdk().isShowingFullScreenAd());
    // Waits out the 1 s close button delay. The frame after closing lets the end of this ad be
    // handled before the rewarded one is shown.
    Run(1.0f);
    ASSERT_TRUE(sdk().CloseFullScreenAd());
    Run(kStep);
    EXPECT_TRUE(facade().ShowRewardedAd());
    EXPECT_TRUE(sdk().isShowingFullScreenAd());
    facade().ShowTopBanner();
    ASSERT_NE(controller().bannerView, nullptr);
    EXPECT_EQ(controller().bannerView->size(), AdSize::Banner());
}

TEST_F(AdsTest, OnAndroidShowAdsShowsTheInterstitialAndEachLinkOpensItsPage) {
    Load(kAdsScene);
    Run(kStep);
    Run(0.25f);
    facade().ShowAds();
    EXPECT_TRUE(sdk().isShowingFullScreenAd());
    facade().More_Games();
    facade().ShowPrivacyDocument();
    facade().Show_Rating();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.example/developer?id=Example", "https://example.test/privacy",
                                                kPlayStoreLink}));
}

TEST_F(AdsTest, AtItsFirstFrameTheFacadeKeepsTheScreenAwakeAndPreloadsTheFullScreenAds) {
    // The setting is static, so the test first makes sure it is not already on; otherwise the
    // check after the frame would prove nothing.
    ASSERT_FALSE(Screen::sleepTimeoutNever());
    Load(kAdsScene);
    Run(kStep);
    EXPECT_TRUE(Screen::sleepTimeoutNever());
    ASSERT_NE(controller().interstitialAd, nullptr);
    ASSERT_NE(AdmobScript::rewardedAd, nullptr);
    Run(0.25f);
    // Three full-screen ads are present by now but the list is heard only twice: the rewarded
    // interstitial does not raise it.
    EXPECT_EQ(probe().Count("loaded"), 2);
    EXPECT_NE(controller().rewardedInterstitial(), nullptr);
    EXPECT_EQ(controller().banners.size(), 0u) << "banners come from the screens";
}

TEST_F(AdsTest, ShowTopBannerRequestsTheStoredBannerTypeAndNothingElse) {
    Load(kAdsScene);
    Run(kStep);
    struct Case {
        int stored;
        bool requested;
        AdSize size;
    };
    // Only 1 and 2 stand for a banner to request; 0 and 3 try the values on either side.
    for (Case c : {Case{0, false, {}}, Case{1, true, AdSize::Banner()}, Case{2, true, AdSize::SmartBanner()},
                   Case{3, false, {}}}) {
        Prefs::SetInt("banner", c.stored);
        const size_t before = controller().banners.size();
        // The result is false even when a banner is requested, so the growth of the banners list
        // is what tells the cases apart.
        EXPECT_FALSE(facade().ShowTopBanner()) << c.stored;
        ASSERT_EQ(controller().banners.size(), before + (c.requested ? 1 : 0)) << c.stored;
        if (!c.requested) continue;
        EXPECT_EQ(controller().bannerView->size(), c.size) << c.stored;
        EXPECT_EQ(controller().bannerView->position(), AdPosition::Top) << c.stored;
    }
}

TEST_F(AdsTest, HidingAddressesTheMainOrTheCustomBannerAndIgnoresBannersNeverRequested) {
    Load(kAdsScene);
    Run(kStep);
    // Nothing has been requested yet, so these three calls must simply do nothing.
    facade().HideBanner();
    facade().HideCustomBanner();
    facade().HideGivenBanner(BannerType::SmartBanner);

    facade().ShowTopBanner();
    facade().ShowCustomBanner();
    Run(0.25f);
    ASSERT_EQ(bannersOnScreen(), 2u);
    // The main banner on screen was requested as type 1, Banner, yet hiding SmartBanner removes
    // it: either type addresses the main banner, whichever was shown.
    facade().HideGivenBanner(BannerType::SmartBanner);
    ASSERT_EQ(bannersOnScreen(), 1u);
    EXPECT_EQ(sdk().overlay().banners[0].width, 300) << "the custom banner stays";
    // Brings the main banner back so that the other type can be tried on it.
    controller().ShowBanner();
    facade().HideGivenBanner(BannerType::Banner);
    EXPECT_EQ(bannersOnScreen(), 1u);
    facade().HideCustomBanner();
    EXPECT_EQ(bannersOnScreen(), 0u);

    EXPECT_FALSE(facade().ShowBanner(AdSize::Leaderboard(), AdPosition::Bottom));
    EXPECT_EQ(controller().bannerView->size(), AdSize::Leaderboard());
    EXPECT_EQ(controller().bannerView->position(), AdPosition::Bottom);
}

TEST_F(AdsTest, AdsStatusIsStoredAsOneOrZeroAndAnyNonzeroValueReadsTrue) {
    Load(kAdsScene);
    facade().SetAdsStatus(true);
    EXPECT_EQ(Prefs::GetInt("AdsStatus"), 1);
    facade().SetAdsStatus(false);
    EXPECT_EQ(Prefs::GetInt("AdsStatus"), 0);
    EXPECT_FALSE(facade().AdsStatus());
    // Written past the facade, which itself stores only 0 or 1.
    Prefs::SetInt("AdsStatus", 7);
    EXPECT_TRUE(facade().AdsStatus());
    facade().SetBanner(2);
    EXPECT_EQ(facade().Banner(), 2);
}

TEST_F(AdsTest, TheGameManagerShortcutsReachTheFacadeOrLogTheirFallbackWords) {
    GameObject* holder = engine.CreateGameObject("Managers");
    // Switched off before the manager is added, so it never runs as an active component and only
    // the two shortcuts are exercised.
    holder->SetActive(false);
    auto* gm = holder->AddComponent<GameManager>();
    // Returns just the lines logged by the two calls, so each stage below can be compared on its
    // own.
    auto shortcuts = [&] {
        LogCapture log;
        gm->ShowAdds();
        gm->RewardedAds();
        return log.Lines();
    };
    EXPECT_EQ(shortcuts(), (std::vector<std::string>{"[info] ShowAdds", "[info] RewardedAds"})) << "no facade";

    {
        LogCapture log;
        Load(FacadeScene("apkFor: Android"), "FacadeOnly");
        Run(kStep);
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << "its preload fails once";
        // A facade without a controller gives the same words as no facade: both are needed for the
        // shortcuts to work.
        EXPECT_EQ(shortcuts(), (std::vector<std::string>{"[info] ShowAdds", "[info] RewardedAds"})) << "no controller";
    }

    // Adds only the controller; the facade from the earlier load lives on in the persistent scene.
    Load(R"(
objects:
  - name: Controller
    components: [{type: AdmobScript}]
)");
    Run(kStep);
    EXPECT_EQ(shortcuts(), (std::vector<std::string>{"[info] ShowingAdd", "[info] ShowingRewardedVideo"}));

    // The controller stays, so the return to the fallback words comes from losing the facade
    // alone.
    engine.DestroyImmediate(Find("AdsManager"));
    EXPECT_EQ(shortcuts(), (std::vector<std::string>{"[info] ShowAdds", "[info] RewardedAds"})) << "the facade is gone";
}

}  // namespace
}  // namespace adstest
