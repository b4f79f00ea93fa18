/*
 * Swaps the top banner for the custom one while the component is enabled and swaps back when it is
 * disabled; without a reachable facade it does nothing.
 */
#include "game/ads/NativeAds_Controller.h"

#include "game/ads/Ads.h"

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

}  // namespace game
