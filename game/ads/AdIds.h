#pragma once
#include <string>

namespace game {

class AdPublisherSettings;

// The ad-unit identifiers and web links of the publishing account, read once from the settings
// asset "settings/ads" when first used. A missing or non-web link was warned about once at that
// read and reads empty here; callers treat an empty link as "do nothing". Main thread only.
class AdIds {
public:
    static constexpr const char* kSettingsPath = "settings/ads";

    static const std::string& AdmobBannerId();
    static const std::string& AdmobNativeBannerId();
    static const std::string& AdmobInterstitialId();
    static const std::string& AdmobRewardedId();
    static const std::string& AdmobInterstitialRewardedId();
    static const std::string& AdmobAppOpenId();
    static const std::string& TestDeviceId();
    static const std::string& RequestKeyword();
    static const std::string& ApplicationId();
    static const std::string& PlayStorePrefix();
    static const std::string& AmazonStorePrefix();
    static const std::string& MoreGamesURL();
    static const std::string& PrivacyURL();

    // Takes these settings instead (tools, tests), with the same warnings about their gaps.
    static void Use(const AdPublisherSettings& settings);
    // The next use reads the settings asset again.
    static void Reload();
};

}  // namespace game
