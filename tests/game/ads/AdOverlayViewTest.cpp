// What a player in a window sees of the stand-in ads and the rate dialog, and answers with a click.
#include "AdsFixture.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UISystem.h"
#include "game/ads/AdOverlayView.h"

namespace adstest {
namespace {

// Has no probe object, so the fixture's probe() must not be used with this scene.
const char* kOverlayScene = R"(
objects:
  - name: AdsManager
    components:
      - {type: Ads, apkFor: Android}
      - {type: AdOverlayView}
  - name: Controller
    components: [{type: AdmobScript}]
)";

class AdOverlayViewTest : public AdsFixture {
protected:
    // The base constructor has already set up the engine, and the UI goes in before a test loads a
    // scene.
    AdOverlayViewTest() { ui::InstallUI(engine); }

    // Walks down from AdsManager one name at a time: "AdOverlay/RateDialog" looks for AdOverlay
    // among its children, then for RateDialog among that one's. A name that is not found ends the
    // walk with null. If siblings share a name the last one wins, as the inner loop does not stop
    // at a match.
    GameObject* Part(const std::string& path) {
        GameObject* at = Find("AdsManager");
        size_t from = 0;
        while (at && from <= path.size()) {
            const size_t slash = path.find('/', from);
            const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            GameObject* next = nullptr;
            for (int i = 0; i < at->transform()->childCount(); ++i)
                if (at->transform()->GetChild(i)->gameObject()->name() == name) next = at->transform()->GetChild(i)->gameObject();
            at = next;
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        return at;
    }
    bool Shown(const std::string& path) {
        GameObject* go = Part(path);
        // A part switched off through a parent counts as hidden, and so does one that does not
        // exist. A misspelt path therefore passes an EXPECT_FALSE, so check the same path as shown
        // somewhere too.
        return go && go->activeInHierarchy();
    }
    // Needs the part to exist with a child named Label that carries a Text; nothing here checks
    // for null.
    std::string Label(const std::string& path) { return Part(path + "/Label")->GetComponent<ui::Text>()->text; }
    // Lays out first so that the rectangle is current, then presses and releases the same pointer
    // at its centre, which makes a click rather than a drag.
    void Click(const std::string& path) {
        ui::UISystem* u = ui::UISystem::Find();
        u->Layout();
        const Vec2 at = Part(path)->GetComponent<ui::RectTransform>()->screenRect().center();
        u->PointerDown(0, at);
        u->PointerUp(0, at);
    }
};

TEST_F(AdOverlayViewTest, TheRateDialogShowsItsTextsAndAClickOnLaterAnswersIt) {
    LogCapture log;
    Load(kOverlayScene);
    Run(kStep);
    EXPECT_FALSE(Shown("AdOverlay/RateDialog"));
    // 21 frames: 20 make up the 2.5 s, and one more lets the view draw the dialog that came up
    // after its Update.
    Run(2.5f + kStep);  // the prompt comes at 2.5 s, after that frame's Update
    ASSERT_TRUE(Shown("AdOverlay/RateDialog"));
    EXPECT_EQ(Label("AdOverlay/RateDialog/Card/Title"), "Like this game?");
    EXPECT_EQ(Label("AdOverlay/RateDialog/Card/Button0"), "Rate Now");
    EXPECT_EQ(Label("AdOverlay/RateDialog/Card/Button1"), "Later");
    EXPECT_FALSE(Shown("AdOverlay/RateDialog/Card/Button2")) << "the decline button has no text";

    Click("AdOverlay/RateDialog/Card/Button1");
    // The view follows the dialog's state in its own frame, so the click shows on screen only
    // after another one.
    Run(kStep);
    EXPECT_FALSE(dialog().isShowing());
    EXPECT_FALSE(Shown("AdOverlay/RateDialog"));
    EXPECT_TRUE(log.Contains("[info] Remind Button pressed"));
    EXPECT_TRUE(opened.empty()) << "only rating opens the store";
}

TEST_F(AdOverlayViewTest, AnInterstitialCoversTheScreenUntilItsCloseButtonIsClicked) {
    Load(kOverlayScene);
    // Eight frames: the first one requests the ad, and the 0.25 s latency takes two more.
    Run(1.0f);  // preloaded
    ASSERT_TRUE(facade().ShowInterstitial());
    Run(kStep);
    ASSERT_TRUE(Shown("AdOverlay/FullScreen"));
    EXPECT_EQ(Label("AdOverlay/FullScreen"), std::string("Test ad: ") + ToString(AdFormat::Interstitial));
    EXPECT_FALSE(Shown("AdOverlay/FullScreen/Close")) << "the close button comes after a second";
    // Matches the fixture's closeButtonDelay of 1 s.
    Run(1.0f);
    ASSERT_TRUE(Shown("AdOverlay/FullScreen/Close"));
    Click("AdOverlay/FullScreen/Close");
    Run(kStep);
    EXPECT_FALSE(sdk().isShowingFullScreenAd());
    EXPECT_FALSE(Shown("AdOverlay/FullScreen"));
}

TEST_F(AdOverlayViewTest, ATopBannerIsDrawnWhereTheNetworkPlacesIt) {
    Load(kOverlayScene);
    Run(kStep);
    facade().ShowTopBanner();
    Run(0.5f);
    ASSERT_EQ(bannersOnScreen(), 1u);
    const BannerPlaceholder p = sdk().overlay().banners[0];
    ASSERT_TRUE(Shown("AdOverlay/Banners/Banner"));
    // Screen rectangles are read directly here, without Click, so the layout has to be brought up
    // to date by hand.
    ui::UISystem::Find()->Layout();
    const ui::UIRect r = Part("AdOverlay/Banners/Banner")->GetComponent<ui::RectTransform>()->screenRect();
    EXPECT_NEAR(r.min.x, float(p.x), 0.5f);
    // The placeholder measures y down from the top while the UI measures up from the bottom of a
    // 720-high screen: a y of 0 puts the banner's upper edge at 720.
    EXPECT_NEAR(r.max().y, 720.0f - float(p.y), 0.5f) << "placed from the top edge";
    EXPECT_NEAR(r.size.x, float(p.width), 0.5f);
    EXPECT_NEAR(r.size.y, float(p.height), 0.5f);
    facade().HideBanner();
    Run(kStep);
    EXPECT_FALSE(Shown("AdOverlay/Banners/Banner"));
}

}  // namespace
}  // namespace adstest
