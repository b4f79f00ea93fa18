#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ads/AdFormats.h"
#include "engine/ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/platform/MainThreadQueue.h"

namespace game {

// The one component that drives the ad SDK: it initialises it, keeps the current ad of each
// format, loads, shows and reloads them, and forwards the SDK's events to six designer event lists.
// The first controller survives scene loads; later copies destroy themselves at creation.
// SDK callbacks arrive on the SDK's worker thread and are handed to the main thread before they
// touch an event list, an ad or a flag; those aimed at a controller or an ad destroyed meanwhile
// are dropped there.
class AdmobScript : public engine::Component {
public:
    static constexpr float kReloadDelay = 1.0f;  // scaled seconds from a show request to the reload

    // Banner, interstitial and rewarded-video events; nothing tells which format raised one.
    engine::EventList OnAdLoadedEvent;
    engine::EventList OnAdFailedToLoadEvent;
    engine::EventList OnAdOpeningEvent;
    engine::EventList OnAdFailedToShowEvent;    // the rewarded video only
    engine::EventList OnUserEarnedRewardEvent;  // the rewarded video only
    engine::EventList OnAdClosedEvent;

    // Run-time state: the ads made so far.
    std::shared_ptr<engine::ads::BannerView> bannerView;        // the main banner
    std::shared_ptr<engine::ads::BannerView> customBannerView;  // the medium rectangle
    std::shared_ptr<engine::ads::InterstitialAd> interstitialAd;
    std::vector<std::shared_ptr<engine::ads::BannerView>> banners;  // every banner made, in order
    static inline std::shared_ptr<engine::ads::RewardedAd> rewardedAd;
    static inline engine::Ref<AdmobScript> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Banners. The results say whether the banner had loaded when the call returned: loads answer
    // later, so they are false in practice.
    bool RequestBannerAd(engine::ads::AdSize size, engine::ads::AdPosition position);
    bool CreateNewBanner(engine::ads::AdSize size, engine::ads::AdPosition position);  // keeps the previous one
    bool RequestCustomBanner();
    void DestroyBanner();
    void DestroyCustomBanner();
    void DestroyAllBanners();  // every banner in `banners`, also those already destroyed
    void HideBanner();
    void HideCustomBanner();
    void ShowBanner();
    void ShowCustomBanner();

    // Full-screen formats. Every show request reloads its format kReloadDelay later.
    void RequestAndLoadInterstitialAd();
    bool ShowInterstitialAd();  // shown
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    bool ShowRewardedAd();  // show requested: true whenever a rewarded video exists, loaded or not
    void RequestAndLoadRewardedInterstitialAd();
    bool ShowRewardedInterstitialAd();  // shown

    engine::ads::AdRequest CreateAdRequest() const;
    void ShowAppOpenAd();  // on return to the foreground
    void OpenAdInspector();

    const std::shared_ptr<engine::ads::RewardedInterstitialAd>& rewardedInterstitial() const {
        return rewardedInterstitialAd;
    }
    const std::shared_ptr<engine::ads::AppOpenAd>& appOpen() const { return appOpenAd; }
    bool showingAppOpenAd() const { return isShowingAppOpenAd; }

private:
    // Carries an SDK callback to the main thread; made on the main thread, copied on any.
    struct Relay {
        engine::MainThreadPoster poster;
        engine::Ref<AdmobScript> self;
        std::shared_ptr<const bool> retired;  // set once the controller has destroyed the ad
        void Post(std::function<void(AdmobScript&)> fn) const;
    };
    Relay RelayFor(const engine::ads::Ad& ad);  // tracks the ad until Retire or Forget
    Relay PlainRelay();                            // for ads answered by a load callback
    // Destroys it; keepOnScreen: a full-screen ad on screen is only let go (Forget).
    void Retire(const std::shared_ptr<engine::ads::Ad>& ad, bool keepOnScreen);
    void Forget(const std::shared_ptr<engine::ads::Ad>& ad);  // lets go; its events still arrive
    bool MakeBanner(engine::ads::AdSize size, engine::ads::AdPosition position, bool replace);
    // Loaded, failed to load, opening and closed to their event lists; loaded also sets loadedMark.
    void HookListEvents(engine::ads::Ad& ad, const Relay& r, const std::shared_ptr<bool>& loadedMark);
    void KeepLoaded(std::shared_ptr<engine::ads::RewardedInterstitialAd> ad);
    void KeepLoaded(std::shared_ptr<engine::ads::AppOpenAd> ad);
    void ClearRewardedInterstitial(uint64_t id);
    void DiscardAppOpenAd(uint64_t id);
    void RequestAndLoadAppOpenAd();
    bool inert() const { return instance != this; }

    std::shared_ptr<engine::ads::AppOpenAd> appOpenAd;  // loaded only when the settings name a unit
    std::shared_ptr<engine::ads::RewardedInterstitialAd> rewardedInterstitialAd;
    bool isShowingAppOpenAd = false;
    // A repeated load answer hands out a second handle to the same ad; dropping either would
    // destroy it, so repeats are kept until the ad they repeat is let go.
    std::vector<std::shared_ptr<engine::ads::Ad>> repeatedHandles_;
    std::unordered_map<uint64_t, std::shared_ptr<bool>> retiredFlags_;  // by ad id, while held
    engine::MainThreadPoster poster_;
};

}  // namespace game
