/*
 * Keeps one shared copy of the ad settings and hands out references to its strings. Each getter
 * goes through Settings(), which loads the asset when no copy is held; Use() replaces the copy and
 * checks it for gaps, and Reload() drops it so that the next getter loads again. Both end the life
 * of the strings handed out before, so callers should read a value when they need it and not hold
 * the reference.
 */
#include "game/ads/AdIds.h"

#include <memory>
#include <optional>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/ads/AdPublisherSettings.h"

namespace game {

using engine::Log;

namespace {

// Empty means "not loaded yet", which differs from loaded settings whose strings are empty.
std::optional<AdPublisherSettings>& Current() {
    static std::optional<AdPublisherSettings> settings;
    return settings;
}

const AdPublisherSettings& Settings() {
    // This is a reference to the same optional that Use() fills, so it holds a value on both paths
    // below. Storing empty settings after a failed load also keeps each later getter from trying
    // the load again.
    auto& s = Current();
    if (!s) {
        // A missing asset was already reported by the loader; every id and link then reads empty.
        auto loaded = engine::Content::Load<AdPublisherSettings>(AdIds::kSettingsPath);
        if (loaded)
            AdIds::Use(*loaded);
        else
            s.emplace();
    }
    return *s;
}

// Only warns; the value stays empty and the consequence is left to the code that uses it.
void CheckPresent(const std::string& where, const char* field, const std::string& value, const char* consequence) {
    if (value.empty()) Log::Warning(where + field + " is not set; " + consequence);
}

// A link that is not an http or https link is dropped, so it can never open anything else.
void CheckLink(const std::string& where, const char* field, std::string& value, const char* what) {
    if (value.empty()) {
        Log::Warning(where + field + " is not set; " + what + " does nothing");
    } else if (!engine::Application::IsWebLink(value)) {
        Log::Warning(where + field + " '" + value + "' is not an http or https link; " + what + " does nothing");
        // Clears the stored copy, not the caller's settings. A link with the market scheme, for
        // example, is warned about here and then reads as empty.
        value.clear();
    }
}

}  // namespace

void AdIds::Use(const AdPublisherSettings& settings) {
    // Starts from fresh settings, so nothing of the previous ones survives. A field added to
    // AdPublisherSettings must be copied below too, or its getter returns the default.
    AdPublisherSettings& s = Current().emplace();
    // Field by field: an asset is not copyable.
    s.AdmobBannerId = settings.AdmobBannerId;
    s.AdmobNativeBannerId = settings.AdmobNativeBannerId;
    s.AdmobInterstitialId = settings.AdmobInterstitialId;
    s.AdmobRewardedId = settings.AdmobRewardedId;
    s.AdmobInterstitialRewardedId = settings.AdmobInterstitialRewardedId;
    s.AdmobAppOpenId = settings.AdmobAppOpenId;
    s.TestDeviceId = settings.TestDeviceId;
    s.RequestKeyword = settings.RequestKeyword;
    s.ApplicationId = settings.ApplicationId;
    s.PlayStorePrefix = settings.PlayStorePrefix;
    s.AmazonStorePrefix = settings.AmazonStorePrefix;
    s.MoreGamesURL = settings.MoreGamesURL;
    s.PrivacyURL = settings.PrivacyURL;

    const std::string where =
        "Ad settings '" + (settings.assetPath().empty() ? std::string("<unnamed>") : settings.assetPath()) + "': ";
    // The native banner, app-open, test device and keyword fields are not checked, so a gap there
    // stays silent.
    CheckPresent(where, "AdmobBannerId", s.AdmobBannerId, "banners never load");
    CheckPresent(where, "AdmobInterstitialId", s.AdmobInterstitialId, "interstitials never load");
    CheckPresent(where, "AdmobRewardedId", s.AdmobRewardedId, "rewarded videos never load");
    CheckPresent(where, "AdmobInterstitialRewardedId", s.AdmobInterstitialRewardedId,
                 "rewarded interstitials never load");
    CheckPresent(where, "ApplicationId", s.ApplicationId, "the store page links do nothing");
    // The links are checked in s after the copy, because CheckLink may change them.
    CheckLink(where, "PlayStorePrefix", s.PlayStorePrefix, "the store page link");
    CheckLink(where, "AmazonStorePrefix", s.AmazonStorePrefix, "the Amazon store page link");
    CheckLink(where, "MoreGamesURL", s.MoreGamesURL, "the more-games link");
    CheckLink(where, "PrivacyURL", s.PrivacyURL, "the privacy link");
}

void AdIds::Reload() { Current().reset(); }

const std::string& AdIds::AdmobBannerId() { return Settings().AdmobBannerId; }
const std::string& AdIds::AdmobNativeBannerId() { return Settings().AdmobNativeBannerId; }
const std::string& AdIds::AdmobInterstitialId() { return Settings().AdmobInterstitialId; }
const std::string& AdIds::AdmobRewardedId() { return Settings().AdmobRewardedId; }
const std::string& AdIds::AdmobInterstitialRewardedId() { return Settings().AdmobInterstitialRewardedId; }
const std::string& AdIds::AdmobAppOpenId() { return Settings().AdmobAppOpenId; }
const std::string& AdIds::TestDeviceId() { return Settings().TestDeviceId; }
const std::string& AdIds::RequestKeyword() { return Settings().RequestKeyword; }
const std::string& AdIds::ApplicationId() { return Settings().ApplicationId; }
const std::string& AdIds::PlayStorePrefix() { return Settings().PlayStorePrefix; }
const std::string& AdIds::AmazonStorePrefix() { return Settings().AmazonStorePrefix; }
const std::string& AdIds::MoreGamesURL() { return Settings().MoreGamesURL; }
const std::string& AdIds::PrivacyURL() { return Settings().PrivacyURL; }

}  // namespace game
