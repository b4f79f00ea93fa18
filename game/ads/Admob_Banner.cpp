/*
 * Ties the top banner to this component's enabled state: enabling requests it through the facade,
 * disabling hides it, and both do nothing without a facade or ad controller.
 */
#include "game/ads/Admob_Banner.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/ads/Ads.h"
#include "game/ads/AdsModule.h"

namespace game {

void Admob_Banner::OnEnable() {
    if (Ads* ads = Ads::Reachable()) ads->ShowTopBanner();
}

void Admob_Banner::OnDisable() {
    if (Ads* ads = Ads::Reachable()) ads->HideBanner();
}

namespace {
const engine::TypeRegistrar registrar(kAdsTypes, "Admob_Banner", [](engine::TypeRegistry& r) {
    r.Component<Admob_Banner>("Admob_Banner");
});
}  // namespace

}  // namespace game
