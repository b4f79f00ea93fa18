/*
 * Makes BannerType known to reflection under its own name, pairing each option's text with the
 * same number the enum gives it.
 */
#include "game/ads/BannerType.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/ads/AdsModule.h"

namespace game {

namespace {
const engine::TypeRegistrar registrar(kAdsTypes, "BannerType", [](engine::TypeRegistry& r) {
    r.Enum<BannerType>("BannerType", {{"Banner", 0}, {"SmartBanner", 1}});
});
}  // namespace

}  // namespace game
