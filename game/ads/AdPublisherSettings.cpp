/*
 * Registers the publisher settings asset with the engine's reflection, in the ads type group, so
 * that its text fields can be addressed by name. There is no other logic: a namespace-scope
 * registrar carries a function that binds each name to its member.
 */
#include "game/ads/AdPublisherSettings.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/ads/AdsModule.h"

namespace game {

namespace {
// The quoted names are what reflection knows the fields by, and the member pointers say where the
// values go. A new setting needs both a member in the class and an entry here.
const engine::TypeRegistrar registrar(kAdsTypes, "AdPublisherSettings", [](engine::TypeRegistry& r) {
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
});
}  // namespace

}  // namespace game
