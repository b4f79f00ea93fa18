#pragma once
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/ads/RateDialog.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/APKFor.h"
#include "game/ads/BannerType.h"

namespace game {

class AdmobScript;

// The one facade through which the game asks for ads, the rate-us prompt and the store links,
// reached through Ads::Calling. The first facade created becomes Calling and survives scene loads;
// later ones stay inert but still prompt and preload at their first frame. Every ad request goes
// to the ad controller: with no facade or no controller the request throws MissingReference,
// which the game manager's and the menus' shortcuts report with their fallback words.
class Ads : public engine::Component {
public:
    static constexpr float kRatePopUpDelay = 2.5f;  // scaled seconds after the first frame
    static constexpr const char* kRateTitle = "Like this game?";
    static constexpr const char* kRateMessage = "Please take a moment to rate it. Thanks for your support!";

    BannerType defaultBannerType = BannerType::Banner;
    APKFor apkFor = APKFor::Android;

    // Run-time state.
    static inline engine::Ref<Ads> Calling;
    bool AmazonBuild = false;  // apkFor is Amazon; derived when it becomes Calling
    std::string PathOnStore;   // store link prefix of this build, set at the first frame

    // Calling, when it and the ad controller are both there (banner components skip otherwise).
    static Ads* Reachable();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // "banner": 1 standard, 2 smart, 0 none. "AdsStatus": stored 1 or 0, any nonzero reads true.
    int Banner() const;
    void SetBanner(int value);
    bool AdsStatus() const;
    void SetAdsStatus(bool value);

    void ShowAds();  // ShowInterstitial, except on the Amazon build
    bool ShowInterstitial();
    bool ShowRewardedAd();
    bool ShowInterstitialRewardedAd();
    bool ShowTopBanner();  // the stored "banner" type at the top; false and nothing requested otherwise
    bool ShowBanner(engine::ads::AdSize size, engine::ads::AdPosition position);
    void HideBanner();
    bool ShowCustomBanner();
    void HideCustomBanner();
    void HideGivenBanner(BannerType type);  // both types name the main banner

    void Show_Rating();  // this app's store page
    void More_Games();   // the publisher's page; this app's store page on the Amazon build
    void ShowPrivacyDocument();
    void OnRatePopUp();
    void OnRateUSPopupComplete(engine::MessageState state);

    // PathOnStore followed by the application id; empty (the link does nothing) when either is missing.
    std::string StoreLink() const;

private:
    static AdmobScript& Controller();  // throws MissingReference when no controller is loaded
    static void Open(const std::string& link);
    int rateSubscription_ = 0;
};

}  // namespace game
