/*
 * Ties the ad core to one engine. The service creates the core, passes it the time from a hook in
 * the Input phase, and forwards initialisation, configuration, closing and banner taps to it; ad
 * handles reach the same core through AdSdk::Current(). For drawing, overlay() copies the visible
 * banners and the full-screen ad into plain values under the core's mutex, with banner placement
 * converted to pixels. The settings asset at the end offers the same configuration as reflected,
 * validated fields.
 */
#include "engine/ads/AdSdk.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Screen.h"
#include "internal/AdSdkCore.h"

namespace engine::ads {

AdSdk::AdSdk(Engine& engine, const AdSdkConfig& config)
    : engine_(engine), poster_(MainThreadQueue::Of(engine).poster()), core_(std::make_shared<detail::SdkCore>(config)) {
    // The hook captures this, so it must not outlive the service; the destructor removes it.
    hook_ = engine.AddHook(FramePhase::Input, [this] { core_->Advance(Time::realtimeAsDouble()); }, kAdvanceOrder);
}

// The hook goes first, so no frame can advance a stopped core. Stop is called explicitly because
// ad handles share ownership of the core and may keep it alive after the service is gone.
AdSdk::~AdSdk() {
    engine_.RemoveHook(hook_);
    core_->Stop();
}

// Creates the service with a default configuration on first use. Call InstallAdSdk earlier to
// start with other values.
AdSdk& AdSdk::Of(Engine& engine) {
    if (auto* s = engine.GetService<AdSdk>()) return *s;
    return engine.AddService<AdSdk>(engine, AdSdkConfig{});
}

void InstallAdSdk(Engine& engine, const AdSdkConfig& config) {
    // Installing again only swaps the configuration; the existing core and its ads stay.
    if (auto* s = engine.GetService<AdSdk>()) {
        s->SetConfig(config);
        return;
    }
    engine.AddService<AdSdk>(engine, config);
}

void AdSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // A raw pointer, because the core itself holds the scheduled task and a shared pointer inside
    // it would keep the core alive through itself.
    auto core = core_.get();
    core_->Schedule(core_->config().initLatency, [core, onComplete] {
        {
            // The flag is set before the callback runs, so initialized() already returns true
            // inside it. The lock ends with this block because initialized() takes the same mutex.
            std::lock_guard lock(core->mutex);
            core->initialized = true;
        }
        InitializationStatus status;
        status.adapters["engine.ads.StandIn"] = {AdapterStatus::State::Ready, "Simulated network", 0};
        if (onComplete) Guarded("ad SDK initialisation callback", [&] { onComplete(status); });
    });
}

bool AdSdk::initialized() const {
    std::lock_guard lock(core_->mutex);
    return core_->initialized;
}

void AdSdk::SetRequestConfiguration(RequestConfiguration configuration) {
    core_->SetRequestConfiguration(std::move(configuration));
}

RequestConfiguration AdSdk::requestConfiguration() const { return core_->requestConfiguration(); }

void AdSdk::SetiOSAppPauseOnBackground(bool pause) {
    std::lock_guard lock(core_->mutex);
    core_->pauseOnBackground = pause;
}

bool AdSdk::iOSAppPauseOnBackground() const {
    std::lock_guard lock(core_->mutex);
    return core_->pauseOnBackground;
}

void AdSdk::OpenAdInspector(std::function<void(const AdError*)> onClosed) {
    core_->Schedule(0, [onClosed] {
        // The error lives only for this task, so onClosed must not keep the pointer.
        AdError e{AdError::Unavailable, "The ad inspector is not available in the stand-in SDK."};
        if (onClosed) Guarded("ad inspector callback", [&] { onClosed(&e); });
    });
}

namespace {

// Density-independent units to pixels; desktops count as one pixel per unit.
float Density() { return std::max(1.0f, Screen::dpi() / 160.0f); }

// Turns a banner's size and position into a pixel rectangle with a top-left origin. It reads the
// shared state without locking, so the caller must hold the core's mutex.
BannerPlaceholder Place(const detail::AdState& b, bool testAd) {
    const float d = Density();
    const int W = Screen::width(), H = Screen::height();
    int w, h;
    if (b.size.kind == AdSize::Kind::SmartBanner) {
        // A smart banner spans the full width, and its height depends on the screen height in
        // units. At 2 pixels per unit, a 750 pixel high screen is 375 units, giving 32 units or 64
        // pixels; 720 units still gives 50, and anything taller gives 90.
        float hdp = float(H) / d;
        w = W;
        h = int(float(hdp <= 400 ? 32 : hdp <= 720 ? 50 : 90) * d);
    } else {
        w = int(float(b.size.width) * d);
        h = int(float(b.size.height) * d);
    }
    // Top-left is the starting point, and each case moves only the axes it needs. A 320 x 50
    // banner at the bottom of a 1280 x 720 screen lands at x = 480, y = 670.
    int x = 0, y = 0;
    switch (b.position) {
        case AdPosition::Top: x = (W - w) / 2; break;
        case AdPosition::Bottom: x = (W - w) / 2, y = H - h; break;
        case AdPosition::TopLeft: break;
        case AdPosition::TopRight: x = W - w; break;
        case AdPosition::BottomLeft: y = H - h; break;
        case AdPosition::BottomRight: x = W - w, y = H - h; break;
        case AdPosition::Center: x = (W - w) / 2, y = (H - h) / 2; break;
        case AdPosition::Custom: x = int(float(b.x) * d), y = int(float(b.y) * d); break;
    }
    return {b.id, b.unitId, x, y, w, h, testAd};
}

}  // namespace

AdOverlay AdSdk::overlay() const {
    AdOverlay o;
    // One lock covers the whole snapshot, so the banners and the full-screen ad belong to the same
    // moment.
    std::lock_guard lock(core_->mutex);
    const bool test = core_->IsTestDevice();
    // The core keeps weak references, so banners whose state is gone are skipped, as are those not
    // loaded or hidden.
    for (auto& w : core_->banners)
        if (auto b = w.lock(); b && b->status == detail::AdStatus::Loaded && !b->hidden) o.banners.push_back(Place(*b, test));
    if (const auto& s = core_->showing; s.ad) {
        const AdSdkConfig& c = core_->configLocked();
        o.fullScreen = true;
        o.ad.id = s.ad->id;
        o.ad.format = s.ad->format;
        o.ad.adUnitId = s.ad->unitId;
        o.ad.secondsShown = float(core_->clock - s.shownAt);
        const bool rewarding = s.ad->format == AdFormat::Rewarded || s.ad->format == AdFormat::RewardedInterstitial;
        // With a rewardedLength of 5, an ad shown for 2 seconds has 3 left. The value is 0 for
        // formats without a reward, and once the reward has been given.
        o.ad.rewardSecondsLeft = rewarding && !s.rewarded ? std::max(0.0f, c.rewardedLength - o.ad.secondsShown) : 0.0f;
        // Rewarding formats offer the close button only after the full countdown, the others after
        // closeButtonDelay.
        o.ad.closeButton = o.ad.secondsShown >= (rewarding ? c.rewardedLength : c.closeButtonDelay);
        o.ad.testAd = test;
    }
    return o;
}

bool AdSdk::isShowingFullScreenAd() const {
    std::lock_guard lock(core_->mutex);
    return bool(core_->showing.ad);
}

bool AdSdk::CloseFullScreenAd() { return core_->Close(); }
bool AdSdk::TapBanner(uint64_t bannerId) { return core_->Tap(bannerId); }
AdSdkConfig AdSdk::config() const { return core_->config(); }
void AdSdk::SetConfig(const AdSdkConfig& config) { core_->SetConfig(config); }

// ---- settings asset ----------------------------------------------------------------------------

AdSdkConfig AdSdkSettings::ToConfig() const {
    // Fields not assigned below keep the AdSdkConfig defaults. A new setting has to be added here
    // and in the registrar's field list.
    AdSdkConfig c;
    c.fillRate = fillRate;
    c.loadLatency = loadLatency;
    c.latencyJitter = latencyJitter;
    c.initLatency = initLatency;
    c.closeButtonDelay = closeButtonDelay;
    c.rewardedLength = rewardedLength;
    c.autoCloseAfter = autoCloseAfter;
    return c;
}

std::string AdSdkSettings::Validate() {
    // Returns the first problem found, or an empty string if there is none. Both 0 and 1 are
    // accepted as fill rates.
    if (fillRate < 0 || fillRate > 1) return "fillRate must be between 0 and 1";
    if (loadLatency < 0 || latencyJitter < 0 || initLatency < 0 || closeButtonDelay < 0 || rewardedLength < 0)
        return "latencies and durations cannot be negative";
    return {};
}

void RegisterAdSdkTypes() {
    // Core types are registered before the registrars filed under kAdSdkTypes run.
    RegisterCoreTypes();
    RunTypeRegistrars(kAdSdkTypes);
}

namespace {
// Constructed at static initialisation, this files the lambda under kAdSdkTypes for
// RegisterAdSdkTypes to run.
const TypeRegistrar registrar(kAdSdkTypes, "AdSdkSettings", [](TypeRegistry& r) {
    r.Asset<AdSdkSettings>("AdSdkSettings")
        .Field("fillRate", &AdSdkSettings::fillRate)
        .Field("loadLatency", &AdSdkSettings::loadLatency)
        .Field("latencyJitter", &AdSdkSettings::latencyJitter)
        .Field("initLatency", &AdSdkSettings::initLatency)
        .Field("closeButtonDelay", &AdSdkSettings::closeButtonDelay)
        .Field("rewardedLength", &AdSdkSettings::rewardedLength)
        .Field("autoCloseAfter", &AdSdkSettings::autoCloseAfter);
});
}  // namespace

}  // namespace engine::ads
