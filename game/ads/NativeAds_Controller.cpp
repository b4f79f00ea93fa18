/*
 * Swaps banners through the Ads facade when the component is enabled and swaps back when it is
 * disabled. Both ways the old banner is hidden before the new one is shown, and a null from
 * Reachable skips the swap.
 */
#include "game/ads/NativeAds_Controller.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/ads/Ads.h"
#include "game/ads/AdsModule.h"

namespace game {

void NativeAds_Controller::OnEnable() {
    if (Ads* ads = Ads::Reachable()) {
        ads->HideBanner();
        ads->ShowCustomBanner();
    }
}

void NativeAds_Controller::OnDisable() {
    if (Ads* ads = Ads::Reachable()) {
        ads->HideCustomBanner();
        ads->ShowTopBanner();  // a fresh top banner
    }
}

namespace {
const engine::TypeRegistrar registrar(kAdsTypes, "NativeAds_Controller", [](engine::TypeRegistry& r) {
    r.Component<NativeAds_Controller>("NativeAds_Controller");
});
}  // namespace

}  // namespace game
