#pragma once
// The ad formats of the SDK stand-in. Handles are made and used on the main thread; their
// events are raised on the SDK's worker thread (see AdEvent). An SDK is installed on first use.
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdTypes.h"

namespace engine::ads {

namespace detail {
class SdkCore;
struct AdState;
}  // namespace detail

// Common to every format. Events a format never raises stay silent: banners and the
// interstitial raise loaded, failed to load, opening, closed and paid; the rewarded video adds
// failed to show and reward earned; the statically loaded formats (rewarded interstitial,
// app open) report their load through the Load callback and raise opening (presented), closed
// (dismissed), failed to show (to present), impression and paid.
class Ad {
public:
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;
    // Dropping a handle destroys the ad, except a full-screen ad that is on screen: it plays
    // to its close and raises its events.
    virtual ~Ad();

    AdEvent<>& OnAdLoaded();
    AdEvent<AdError>& OnAdFailedToLoad();
    AdEvent<>& OnAdOpening();
    AdEvent<>& OnAdClosed();
    AdEvent<AdError>& OnAdFailedToShow();
    AdEvent<AdValue>& OnAdPaid();
    AdEvent<>& OnAdImpression();
    AdEvent<Reward>& OnUserEarnedReward();

    void Destroy();  // no more events; an ad on screen is taken off
    bool IsLoaded() const;
    bool isDestroyed() const;
    bool isShowing() const;
    uint64_t id() const;
    const std::string& adUnitId() const;
    AdFormat format() const;

protected:
    Ad(AdFormat format, const std::string& adUnitId);
    Ad(std::shared_ptr<detail::SdkCore> core, std::shared_ptr<detail::AdState> state);
    void LoadWithEvents();  // answer raises OnAdLoaded / OnAdFailedToLoad
    bool ShowFullScreen();
    std::shared_ptr<detail::SdkCore> core_;
    std::shared_ptr<detail::AdState> state_;
};

class BannerView : public Ad {
public:
    BannerView(const std::string& adUnitId, AdSize size, AdPosition position);
    // Custom position: the top-left corner in density-independent units from the screen's top left.
    BannerView(const std::string& adUnitId, AdSize size, int x, int y);
    // Once loaded the banner shows at once, unless hidden.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    bool isVisible() const;
    AdSize size() const;
    AdPosition position() const;
};

class InterstitialAd : public Ad {
public:
    explicit InterstitialAd(const std::string& adUnitId);
    void LoadAd(const AdRequest& request);
    // Shows a loaded ad; otherwise OnAdFailedToShow. An interstitial shows once.
    bool Show();
};

class RewardedAd : public Ad {
public:
    explicit RewardedAd(const std::string& adUnitId);
    void LoadAd(const AdRequest& request);
    // Not loaded yet: OnAdFailedToShow. The reward comes when the countdown ends.
    bool Show();
};

class RewardedInterstitialAd : public Ad {
public:
    // Called on the worker thread with the ad, or with null and the error.
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);
    // onReward runs on the worker thread when the countdown ends.
    bool Show(std::function<void(const Reward&)> onReward);

    RewardedInterstitialAd(std::shared_ptr<detail::SdkCore> core, std::shared_ptr<detail::AdState> state)
        : Ad(std::move(core), std::move(state)) {}
};

class AppOpenAd : public Ad {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);
    bool Show();

    AppOpenAd(std::shared_ptr<detail::SdkCore> core, std::shared_ptr<detail::AdState> state)
        : Ad(std::move(core), std::move(state)) {}
};

}  // namespace engine::ads
