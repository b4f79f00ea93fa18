#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdSdkConfig.h"
#include "engine/ads/AdTypes.h"
#include "engine/core/Engine.h"
#include "engine/platform/MainThreadQueue.h"

namespace engine::ads {

namespace detail {
class SdkCore;
}

// A banner as the UI draws its placeholder: screen pixels, origin at the top left.
struct BannerPlaceholder {
    uint64_t id = 0;  // for TapBanner
    std::string adUnitId;
    int x = 0, y = 0, width = 0, height = 0;
    bool testAd = false;
};

// The full-screen ad on screen: the UI draws a cover with a close button once closeButton is
// set, and a countdown for the rewarded formats.
struct FullScreenPlaceholder {
    uint64_t id = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    float secondsShown = 0;
    float rewardSecondsLeft = 0;  // rewarded formats: until the reward; 0 once earned
    bool closeButton = false;
    bool testAd = false;
};

struct AdOverlay {
    std::vector<BannerPlaceholder> banners;  // loaded, not hidden, in creation order
    bool fullScreen = false;
    FullScreenPlaceholder ad;  // valid when fullScreen
};

// Stand-in for a mobile advertising SDK. No network: fills and latencies are simulated from
// AdSdkConfig on the engine's real clock. Every callback and ad event arrives on the SDK's own
// worker thread, as a real SDK's do; hand work to the main thread (RunOnMainThread) before it
// touches game objects. Ad formats live in AdFormats.h.
class AdSdk : public EngineService {
public:
    static constexpr int kAdvanceOrder = -200;  // within FramePhase::Input, before the hand-off drain

    AdSdk(Engine& engine, const AdSdkConfig& config);
    ~AdSdk() override;
    // The engine's SDK, installed with default settings on first use (main thread).
    static AdSdk& Of(Engine& engine);
    static AdSdk& Current() { return Of(Engine::Current()); }

    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool initialized() const;
    void SetRequestConfiguration(RequestConfiguration configuration);
    RequestConfiguration requestConfiguration() const;
    void SetiOSAppPauseOnBackground(bool pause);  // recorded; no effect off iOS
    bool iOSAppPauseOnBackground() const;
    // The SDK's main-thread executor: fn runs at the next frame's hand-off.
    void RunOnMainThread(std::function<void()> fn) const { poster_.Post(std::move(fn)); }
    // The stand-in has no inspector: onClosed gets an Unavailable error (on the worker).
    void OpenAdInspector(std::function<void(const AdError*)> onClosed);

    // Placeholder state (main thread).
    AdOverlay overlay() const;
    bool isShowingFullScreenAd() const;
    bool CloseFullScreenAd();           // the close button: false until it is shown
    bool TapBanner(uint64_t bannerId);  // opens and returns from the store page of a shown banner

    AdSdkConfig config() const;
    void SetConfig(const AdSdkConfig& config);  // tests; also restarts the fill draws from its seed
    const std::shared_ptr<detail::SdkCore>& core() const { return core_; }

private:
    Engine& engine_;
    int hook_ = 0;
    MainThreadPoster poster_;
    std::shared_ptr<detail::SdkCore> core_;
};

// Adds the SDK with these settings, or gives an installed one these settings.
void InstallAdSdk(Engine& engine, const AdSdkConfig& config = {});
// Registers the AdSdkSettings asset type. Idempotent.
void RegisterAdSdkTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kAdSdkTypes = "AdSdk";

}  // namespace engine::ads
