/*
 * Turns the option numbers of five dropdowns into ad calls. Start ties each list that is set to
 * its handler through Listen, and from then on a value change runs the handler. Apart from the
 * in-house handler, which does nothing, a handler drops numbers it has no action for and then
 * looks up the object to call. That lookup is repeated on each change and may give null, so no ad
 * object is kept between calls.
 */
#include "game/ads/Demo.h"

#include "engine/ads/AdTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/Ads.h"
#include "game/ads/AdsModule.h"

namespace game {

using namespace engine;
using engine::ads::AdPosition;
using engine::ads::AdSize;

Ads* Demo::Facade() {
    Ads* ads = Ads::Calling.get();
    if (!ads) Log::Warning("Demo: no ad facade (Ads) is loaded");
    return ads;
}

void Demo::Listen(const Ref<ui::Dropdown>& list, void (Demo::*handler)(int)) {
    if (!list) return;
    // The listener captures a Ref and resolves it on each call, so a change that comes when the
    // Ref gives null is dropped instead of calling into a missing Demo.
    list->AddValueChangedListener([self = Ref<Demo>(this), handler](int value) {
        if (Demo* d = self.get()) (d->*handler)(value);
    });
}

void Demo::Start() {
    // Reads Calling directly and not through Facade, so a missing facade leaves the label as it
    // was without logging a warning.
    if (BuildName && Ads::Calling) BuildName->text = ToString(Ads::Calling->apkFor);
    Listen(IndividualDropDown, &Demo::DropDownForIndividualAds);
    Listen(InHouseDropDown, &Demo::DropDownForInHouseAds);
    Listen(BannerDropDown, &Demo::DropDownForBanners);
    Listen(RewardedvideoDropDown, &Demo::DropDownForRewardedvideos);
    Listen(DevOpsDropDown, &Demo::DropDownForDevOps);
}

void Demo::DropDownForIndividualAds(int value) {
    // The range is tested before Facade is asked: value 0 returns silently, while 1 to 3 log a
    // warning if no facade is loaded.
    if (value < 1 || value > 3) return;
    Ads* ads = Facade();
    if (!ads) return;
    if (value == 1) ads->ShowInterstitial();
    if (value == 2) ads->ShowInterstitialRewardedAd();
    if (value == 3) ads->ShowRewardedAd();
}

void Demo::DropDownForInHouseAds(int) {}

void Demo::DropDownForBanners(int value) {
    if (value < 0 || value > 3) return;
    // Option 0 goes straight to the AdmobScript instance and returns before Facade is asked, so
    // banners can be destroyed even with no Ads loaded.
    if (value == 0) {
        if (AdmobScript* c = AdmobScript::instance.get())
            c->DestroyAllBanners();
        else
            Log::Warning("Demo: no ad controller (AdmobScript) is loaded");
        return;
    }
    Ads* ads = Facade();
    if (!ads) return;
    if (value == 1) ads->ShowTopBanner();
    if (value == 2) ads->ShowBanner(AdSize::SmartBanner(), AdPosition::Top);
    if (value == 3) ads->ShowCustomBanner();
}

void Demo::DropDownForDevOps(int value) {
    if (value < 1 || value > 4) return;
    Ads* ads = Facade();
    if (!ads) return;
    if (value == 1) ads->ShowAds();
    if (value == 2) ads->Show_Rating();
    if (value == 3) ads->More_Games();
    if (value == 4) ads->OnRatePopUp();
}

void Demo::DropDownForRewardedvideos(int value) {
    // Option 3 is the only one that acts here, and it makes the same call as option 3 of the
    // individual list.
    if (value != 3) return;
    if (Ads* ads = Facade()) ads->ShowRewardedAd();
}

namespace {
const engine::TypeRegistrar registrar(kAdsTypes, "Demo", [](engine::TypeRegistry& r) {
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
});
}  // namespace

}  // namespace game
