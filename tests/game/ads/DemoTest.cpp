/*
 * Drives the Demo screen in two ways: by setting its drop-down values directly, and by feeding
 * mouse input to its buttons. Both paths end in the facade, and the results are read from the
 * controller, the overlay, the dialog and the opened links.
 */
#include "AdsFixture.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "game/ads/Demo.h"

namespace adstest {
namespace {

// The shipped test screen, loaded from content/scenes/Demo.yaml with the UI running.
class DemoTest : public AdsFixture {
protected:
    // The base constructor has already registered the game types and installed the SDK. UI and SDK
    // types, input and the UI itself must be in place before the scene loads, since its components
    // rely on them. The closing frame completes first-frame work, such as the preload, before a
    // test body starts.
    DemoTest() {
        ui::RegisterUITypes();
        RegisterAdSdkTypes();
        InstallInput(engine);
        ui::InstallUI(engine);
        Content::SetRoot(QV_SOURCE_DIR "/content");
        Content::LoadScene(engine, "Demo");
        Run(kStep);
        demo = Find("Canvas")->GetComponent<Demo>();
    }
    // The button must be a child of Canvas. Press and release are fed in separate frames, so the
    // UI sees the button go down and then up over the same point, as in a real click.
    void Click(const std::string& button) {
        auto* rect = Find("Canvas")->transform()->Find(button)->gameObject()->GetComponent<ui::RectTransform>();
        Input::FeedMouseMove(rect->screenRect().center(), {0, 0});
        Input::FeedMouseButton(0, true);
        engine.Frame(kStep);
        Input::FeedMouseButton(0, false);
        engine.Frame(kStep);
    }
    Demo* demo = nullptr;
};

// Three banners are made but two are on screen, because the SmartBanner replaces the first main
// banner while the custom one is separate. The controller's list keeps all three, so the first
// entry can be checked against each of them.
TEST_F(DemoTest, TheBannerListMakesEachBannerAndItsFirstEntryRemovesEveryBannerMadeSoFar) {
    ASSERT_NE(demo, nullptr);
    AdmobScript& c = controller();
    demo->BannerDropDown->SetValue(1);
    EXPECT_EQ(c.bannerView->size(), AdSize::Banner());
    demo->BannerDropDown->SetValue(2);
    EXPECT_EQ(c.bannerView->size(), AdSize::SmartBanner());
    demo->BannerDropDown->SetValue(3);
    ASSERT_NE(c.customBannerView, nullptr);
    Run(0.25f);
    EXPECT_EQ(bannersOnScreen(), 2u);

    demo->BannerDropDown->SetValue(0);
    ASSERT_EQ(c.banners.size(), 3u);
    for (const auto& b : c.banners) EXPECT_TRUE(b->isDestroyed());
    EXPECT_EQ(bannersOnScreen(), 0u);
}

// About 1.4 s pass after the first frame, less than the 2.5 s of the automatic prompt, so the
// dialog at the end comes from the list entry.
TEST_F(DemoTest, TheOtherListsCallTheirFacadeOperations) {
    EXPECT_EQ(demo->BuildName->text, "Android");
    Run(0.25f);  // the preloaded ads are in
    demo->InHouseDropDown->SetValue(1);
    demo->IndividualDropDown->SetValue(0);
    EXPECT_FALSE(sdk().isShowingFullScreenAd()) << "these entries do nothing";

    demo->IndividualDropDown->SetValue(1);
    EXPECT_EQ(sdk().overlay().ad.format, AdFormat::Interstitial);
    // Waits out the close button delay; the interstitial has to be closed before the rewarded ad
    // is requested.
    Run(1.0f);
    ASSERT_TRUE(sdk().CloseFullScreenAd());
    Run(kStep);
    demo->RewardedvideoDropDown->SetValue(3);
    EXPECT_EQ(sdk().overlay().ad.format, AdFormat::Rewarded);

    demo->DevOpsDropDown->SetValue(2);
    demo->DevOpsDropDown->SetValue(3);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.example/details?id=com.example.test",
                                                "https://play.example/developer?id=Example"}));
    demo->DevOpsDropDown->SetValue(4);
    ASSERT_TRUE(dialog().isShowing());
    EXPECT_EQ(dialog().current()->title, "Like this game?");
}

TEST_F(DemoTest, APlayerClickOnItsButtonsReachesTheFacade) {
    Click("Privacy");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/privacy"});
    Click("TopBanner");
    ASSERT_NE(controller().bannerView, nullptr);
    // The click only requests the banner; these two frames let it load before the overlay is
    // counted.
    Run(0.25f);
    EXPECT_EQ(bannersOnScreen(), 1u);
    Click("HideBanner");
    EXPECT_EQ(bannersOnScreen(), 0u);
}

}  // namespace
}  // namespace adstest
