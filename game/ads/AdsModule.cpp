#include "game/ads/AdsModule.h"

#include "engine/core/Reflection.h"
#include "game/ads/APKFor.h"
#include "game/ads/AdPublisherSettings.h"
#include "game/ads/Admob_Banner.h"
#include "game/ads/AdOverlayView.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/Ads.h"
#include "game/ads/BannerType.h"
#include "game/ads/Demo.h"
#include "game/ads/NativeAds_Controller.h"

namespace game {

using engine::TypeRegistry;

void RegisterAdsTypes() {
    auto& r = TypeRegistry::Get();
    if (r.Find("AdmobScript")) return;
    engine::RegisterCoreTypes();

    r.Enum<BannerType>("BannerType", {{"Banner", 0}, {"SmartBanner", 1}});
    r.Enum<APKFor>("APKFor", {{"Android", 0}, {"Amazon", 1}});

    r.Asset<AdPublisherSettings>("AdPublisherSettings")
        .Field("AdmobBannerId", &AdPublisherSettings::AdmobBannerId)
        .Field("AdmobNativeBannerId", &AdPublisherSettings::AdmobNativeBannerId)
        .Field("AdmobInterstitialId", &AdPublisherSettings::AdmobInterstitialId)
        .Field("AdmobRewardedId", &AdPublisherSettings::AdmobRewardedId)
        .Field("AdmobInterstitialRewardedId", &AdPublisherSettings::AdmobInterstitialRewardedId)
        .Field("AdmobAppOpenId", &AdPublisherSettings::AdmobAppOpenId)
        .Field("TestDeviceId", &AdPublisherSettings::TestDeviceId)
        .Field("RequestKeyword", &AdPublisherSettings::RequestKeyword)
        .Field("ApplicationId", &AdPublisherSettings::ApplicationId)
        .Field("PlayStorePrefix", &AdPublisherSettings::PlayStorePrefix)
        .Field("AmazonStorePrefix", &AdPublisherSettings::AmazonStorePrefix)
        .Field("MoreGamesURL", &AdPublisherSettings::MoreGamesURL)
        .Field("PrivacyURL", &AdPublisherSettings::PrivacyURL);

    r.Component<AdmobScript>("AdmobScript")
        .Field("OnAdLoadedEvent", &AdmobScript::OnAdLoadedEvent)
        .Field("OnAdFailedToLoadEvent", &AdmobScript::OnAdFailedToLoadEvent)
        .Field("OnAdOpeningEvent", &AdmobScript::OnAdOpeningEvent)
        .Field("OnAdFailedToShowEvent", &AdmobScript::OnAdFailedToShowEvent)
        .Field("OnUserEarnedRewardEvent", &AdmobScript::OnUserEarnedRewardEvent)
        .Field("OnAdClosedEvent", &AdmobScript::OnAdClosedEvent)
        .Method("RequestCustomBanner", &AdmobScript::RequestCustomBanner)
        .Method("DestroyBanner", &AdmobScript::DestroyBanner)
        .Method("DestroyCustomBanner", &AdmobScript::DestroyCustomBanner)
        .Method("DestroyAllBanners", &AdmobScript::DestroyAllBanners)
        .Method("HideBanner", &AdmobScript::HideBanner)
        .Method("HideCustomBanner", &AdmobScript::HideCustomBanner)
        .Method("ShowBanner", &AdmobScript::ShowBanner)
        .Method("ShowCustomBanner", &AdmobScript::ShowCustomBanner)
        .Method("RequestAndLoadInterstitialAd", &AdmobScript::RequestAndLoadInterstitialAd)
        .Method("ShowInterstitialAd", &AdmobScript::ShowInterstitialAd)
        .Method("DestroyInterstitialAd", &AdmobScript::DestroyInterstitialAd)
        .Method("RequestAndLoadRewardedAd", &AdmobScript::RequestAndLoadRewardedAd)
        .Method("ShowRewardedAd", &AdmobScript::ShowRewardedAd)
        .Method("RequestAndLoadRewardedInterstitialAd", &AdmobScript::RequestAndLoadRewardedInterstitialAd)
        .Method("ShowRewardedInterstitialAd", &AdmobScript::ShowRewardedInterstitialAd)
        .Method("ShowAppOpenAd", &AdmobScript::ShowAppOpenAd)
        .Method("OpenAdInspector", &AdmobScript::OpenAdInspector);

    r.Component<Ads>("Ads")
        .Field("defaultBannerType", &Ads::defaultBannerType)
        .Field("apkFor", &Ads::apkFor)
        .Method("ShowAds", &Ads::ShowAds)
        .Method("ShowInterstitial", &Ads::ShowInterstitial)
        .Method("ShowRewardedAd", &Ads::ShowRewardedAd)
        .Method("ShowInterstitialRewardedAd", &Ads::ShowInterstitialRewardedAd)
        .Method("ShowTopBanner", &Ads::ShowTopBanner)
        .Method("HideBanner", &Ads::HideBanner)
        .Method("ShowCustomBanner", &Ads::ShowCustomBanner)
        .Method("HideCustomBanner", &Ads::HideCustomBanner)
        .Method("HideGivenBanner", &Ads::HideGivenBanner)
        .Method("Show_Rating", &Ads::Show_Rating)
        .Method("More_Games", &Ads::More_Games)
        .Method("ShowPrivacyDocument", &Ads::ShowPrivacyDocument)
        .Method("OnRatePopUp", &Ads::OnRatePopUp)
        .Method("SetAdsStatus", &Ads::SetAdsStatus);

    r.Component<Admob_Banner>("Admob_Banner");
    r.Component<NativeAds_Controller>("NativeAds_Controller");

    r.Component<Demo>("Demo")
        .Field("IndividualDropDown", &Demo::IndividualDropDown)
        .Field("InHouseDropDown", &Demo::InHouseDropDown)
        .Field("BannerDropDown", &Demo::BannerDropDown)
        .Field("RewardedvideoDropDown", &Demo::RewardedvideoDropDown)
        .Field("DevOpsDropDown", &Demo::DevOpsDropDown)
        .Field("BuildName", &Demo::BuildName)
        .Method("DropDownForIndividualAds", &Demo::DropDownForIndividualAds)
        .Method("DropDownForInHouseAds", &Demo::DropDownForInHouseAds)
        .Method("DropDownForBanners", &Demo::DropDownForBanners)
        .Method("DropDownForDevOps", &Demo::DropDownForDevOps)
        .Method("DropDownForRewardedvideos", &Demo::DropDownForRewardedvideos);

    // What the stand-in network and the rate dialog show, drawn above every scene.
    r.Component<AdOverlayView>("AdOverlayView");
}

}  // namespace game
