#pragma once
#include <functional>

namespace game {

// The game manager's advert shortcuts reach the ad facade through these; the ads module sets
// them. An unset hook throws, which the shortcuts report with their fallback word.
class AdHooks {
public:
    static void ShowInterstitial();
    static void ShowRewardedVideo();
    static void Set(std::function<void()> interstitial, std::function<void()> rewarded);
};

}  // namespace game
