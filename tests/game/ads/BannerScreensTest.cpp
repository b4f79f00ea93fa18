/*
 * Tests the two screen components that tie banners to an object being active. Switching a screen
 * on requests its banner through the facade, and switching it off hides that banner; closing the
 * native screen also requests a new top banner. Requests are visible on the controller at once,
 * but the overlay shows a banner only after the 0.25 s load.
 */
#include "AdsFixture.h"

namespace adstest {
namespace {

using BannerScreensTest = AdsFixture;

// Both screens start inactive, so a test decides when each opens by calling SetActive().
const char* kScreens = R"(
objects:
  - name: AdsManager
    components: [{type: Ads}]
  - name: Controller
    components: [{type: AdmobScript}]
  - name: LevelScreen
    active: false
    components: [{type: Admob_Banner}]
  - name: ShopScreen
    active: false
    components: [{type: NativeAds_Controller}]
)";

TEST_F(BannerScreensTest, ABannerScreenShowsTheTopBannerWhileItIsOpen) {
    Load(kScreens);
    Run(kStep);
    Find("LevelScreen")->SetActive(true);
    ASSERT_NE(controller().bannerView, nullptr);
    EXPECT_EQ(controller().bannerView->size(), AdSize::Banner());
    EXPECT_EQ(controller().bannerView->position(), AdPosition::Top);
    Run(0.25f);
    EXPECT_EQ(bannersOnScreen(), 1u);
    Find("LevelScreen")->SetActive(false);
    EXPECT_EQ(bannersOnScreen(), 0u);
    EXPECT_FALSE(controller().bannerView->isDestroyed()) << "only hidden";
}

// LevelScreen stays active throughout, so the new top banner comes from closing ShopScreen and not
// from reopening the level.
TEST_F(BannerScreensTest, ClosingANativeAdsScreenHidesTheCustomBannerAndRequestsAFreshTopBanner) {
    Load(kScreens);
    Run(kStep);
    Find("LevelScreen")->SetActive(true);
    Run(0.25f);
    const auto top = controller().bannerView;

    Find("ShopScreen")->SetActive(true);
    ASSERT_NE(controller().customBannerView, nullptr);
    Run(0.25f);
    ASSERT_EQ(bannersOnScreen(), 1u);
    EXPECT_EQ(sdk().overlay().banners[0].width, 300) << "the custom banner replaces the top one";

    Find("ShopScreen")->SetActive(false);
    // Zero for the moment: the custom banner is hidden and the new top banner is still loading.
    EXPECT_EQ(bannersOnScreen(), 0u);
    EXPECT_NE(controller().bannerView, top);
    EXPECT_TRUE(top->isDestroyed());
    Run(0.25f);
    ASSERT_EQ(bannersOnScreen(), 1u);
    // The width tells the two kinds apart: 320 for the top banner, 300 for the custom one.
    EXPECT_EQ(sdk().overlay().banners[0].width, 320);
}

// Here the screens are active from the start, so loading runs their opening path and the calls
// below their closing path, both without Ads::Calling set.
TEST_F(BannerScreensTest, WithoutAFacadeTheBannerScreensDoNothing) {
    LogCapture log;
    Load(R"(
objects:
  - name: LevelScreen
    components: [{type: Admob_Banner}]
  - name: ShopScreen
    components: [{type: NativeAds_Controller}]
)");
    Find("ShopScreen")->SetActive(false);
    Find("LevelScreen")->SetActive(false);
    Run(kStep);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(bannersOnScreen(), 0u);
}

}  // namespace
}  // namespace adstest
