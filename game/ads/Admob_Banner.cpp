/*
 * Asks for the top banner on enable and hides it on disable, if reachable.
 */
#include "game/ads/Admob_Banner.h"

#include "game/ads/Ads.h"

namespace game {

void Admob_Banner::OnEnable() {
    if (Ads* ads = Ads::Reachable()) ads->ShowTopBanner();
}

void Admob_Banner::OnDisable() {
    if (Ads* ads = Ads::Reachable()) ads->HideBanner();
}

}  // namespace game
