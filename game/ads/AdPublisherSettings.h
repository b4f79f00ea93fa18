#pragma once
#include <string>

#include "engine/core/Asset.h"

namespace game {

// Publisher configuration of the ad network and the store (content/assets/settings/ads.yaml,
// type: AdPublisherSettings). An empty field is "not configured": the ad it names never loads and
// the link it names does nothing (AdIds warns once about each).
class AdPublisherSettings : public engine::Asset {
public:
    std::string AdmobBannerId;                // unit of the main and the custom banner
    std::string AdmobNativeBannerId;          // kept for the account; no format uses it
    std::string AdmobInterstitialId;
    std::string AdmobRewardedId;              // rewarded video
    std::string AdmobInterstitialRewardedId;  // rewarded interstitial
    std::string AdmobAppOpenId;               // empty: app-open ads are never loaded
    std::string TestDeviceId;                 // 32 hexadecimal digits: the publisher's phone gets test ads
    std::string RequestKeyword;               // the one keyword of every ad request; empty: none
    std::string ApplicationId;                // appended to the store prefixes: this app's store page
    std::string PlayStorePrefix;              // https link up to where the application id goes
    std::string AmazonStorePrefix;            // https link up to where the application id goes
    std::string MoreGamesURL;                 // https link to the publisher's page of games
    std::string PrivacyURL;                   // https link to the privacy document
};

}  // namespace game
