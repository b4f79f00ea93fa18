/*
 * Implements the ad handles as thin wrappers around two shared objects: the SDK core, which does
 * the loading and showing, and a per-ad state, which holds status, placement and events. Banner,
 * interstitial and rewarded handles create their state first and load it later, with the answer
 * raised as events. The other two formats load through a static function and get a handle only on
 * success. Status and placement are shared with the core, so they are accessed under the core's
 * mutex.
 */
#include "engine/ads/AdFormats.h"

#include <cassert>

#include "engine/ads/AdSdk.h"
#include "internal/AdSdkCore.h"

namespace engine::ads {

using detail::AdStatus;

// core_ has to be set first, because the state is requested from it in the body.
Ad::Ad(AdFormat format, const std::string& adUnitId) : core_(AdSdk::Current().core()) {
    state_ = core_->NewAd(format, adUnitId);
}

// Adopts a state that already exists; StaticLoad uses this path through the derived constructors
// once a load has succeeded.
Ad::Ad(std::shared_ptr<detail::SdkCore> core, std::shared_ptr<detail::AdState> state)
    : core_(std::move(core)), state_(std::move(state)) {}

// For an ad on screen, only this handle's references are dropped. Otherwise the inner block
// releases the mutex before the core is asked to destroy the ad.
Ad::~Ad() {
    {
        std::lock_guard lock(core_->mutex);
        if (state_->status == AdStatus::Showing) return;  // the core keeps it until it closes
    }
    core_->Destroy(state_);
}

// These references point into the shared state, not into the handle, so they stay valid only while
// something still owns that state.
AdEvent<>& Ad::OnAdLoaded() { return state_->loaded; }
AdEvent<AdError>& Ad::OnAdFailedToLoad() { return state_->failedToLoad; }
AdEvent<>& Ad::OnAdOpening() { return state_->opening; }
AdEvent<>& Ad::OnAdClosed() { return state_->closed; }
AdEvent<AdError>& Ad::OnAdFailedToShow() { return state_->failedToShow; }
AdEvent<AdValue>& Ad::OnAdPaid() { return state_->paid; }
AdEvent<>& Ad::OnAdImpression() { return state_->impression; }
AdEvent<Reward>& Ad::OnUserEarnedReward() { return state_->rewardEarned; }

// Unlike the destructor, this makes no exception for an ad that is on screen.
void Ad::Destroy() { core_->Destroy(state_); }

// Status holds one value at a time, so a loaded ad stops counting as loaded once it is showing.
bool Ad::IsLoaded() const {
    std::lock_guard lock(core_->mutex);
    return state_->status == AdStatus::Loaded;
}

bool Ad::isDestroyed() const {
    std::lock_guard lock(core_->mutex);
    return state_->status == AdStatus::Destroyed;
}

bool Ad::isShowing() const {
    std::lock_guard lock(core_->mutex);
    return state_->status == AdStatus::Showing;
}

// These three are read without the mutex, so the values must stay fixed once the state has been
// created.
uint64_t Ad::id() const { return state_->id; }
const std::string& Ad::adUnitId() const { return state_->unitId; }
AdFormat Ad::format() const { return state_->format; }

void Ad::LoadWithEvents() {
    detail::AdState* s = state_.get();  // the pending answer holds the state alive
    // The callback captures the state and not this, so the handle may be dropped while the load is
    // pending.
    core_->Load(state_, [s](bool ok, const AdError& e) {
        if (ok)
            s->loaded.Raise();
        else
            s->failedToLoad.Raise(e);
    });
}

bool Ad::ShowFullScreen() { return core_->Show(state_); }

// ---- banner ------------------------------------------------------------------------------------

BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : Ad(AdFormat::Banner, adUnitId) {
    // The core has known this state since the base constructor ran, so even the initial placement
    // is written under the mutex.
    std::lock_guard lock(core_->mutex);
    state_->size = size;
    state_->position = position;
}

BannerView::BannerView(const std::string& adUnitId, AdSize size, int x, int y) : Ad(AdFormat::Banner, adUnitId) {
    std::lock_guard lock(core_->mutex);
    state_->size = size;
    // Custom is what makes the overlay use x and y; the other positions ignore them.
    state_->position = AdPosition::Custom;
    state_->x = x;
    state_->y = y;
}

// The request's contents are not used; the same holds for the other formats.
void BannerView::LoadAd(const AdRequest&) { LoadWithEvents(); }
// Show and Hide only change the hidden flag, separately from loading, so a banner can be hidden
// before its ad arrives.
void BannerView::Show() { core_->SetHidden(state_, false); }
void BannerView::Hide() { core_->SetHidden(state_, true); }

bool BannerView::isVisible() const {
    std::lock_guard lock(core_->mutex);
    return state_->status == AdStatus::Loaded && !state_->hidden;
}

AdSize BannerView::size() const {
    std::lock_guard lock(core_->mutex);
    return state_->size;
}

AdPosition BannerView::position() const {
    std::lock_guard lock(core_->mutex);
    return state_->position;
}

// ---- full-screen formats -----------------------------------------------------------------------

InterstitialAd::InterstitialAd(const std::string& adUnitId) : Ad(AdFormat::Interstitial, adUnitId) {}
void InterstitialAd::LoadAd(const AdRequest&) { LoadWithEvents(); }
bool InterstitialAd::Show() { return ShowFullScreen(); }

RewardedAd::RewardedAd(const std::string& adUnitId) : Ad(AdFormat::Rewarded, adUnitId) {}
void RewardedAd::LoadAd(const AdRequest&) { LoadWithEvents(); }
bool RewardedAd::Show() { return ShowFullScreen(); }

namespace {

// A static load: the handle exists only once the ad has loaded.
template <class T>
void StaticLoad(AdFormat format, const std::string& adUnitId, std::function<void(std::shared_ptr<T>, const AdError*)> cb) {
    std::shared_ptr<detail::SdkCore> core = AdSdk::Current().core();
    std::shared_ptr<detail::AdState> state = core->NewAd(format, adUnitId);
    // The core holds this callback until the load is answered. A strong reference to the core
    // inside it would form a cycle, so it is weak; the state is captured strongly to survive until
    // a handle takes it over.
    std::weak_ptr<detail::SdkCore> weakCore = core;
    core->Load(state, [weakCore, state, cb](bool ok, const AdError& e) {
        if (!cb) return;
        if (!ok) {
            // The error pointer refers to the core's argument and is valid only during the call,
            // so a callback that needs it later must copy the error.
            Guarded("ad load callback", [&] { cb(nullptr, &e); });
            return;
        }
        // If the core is already gone, a successful load ends here without calling cb.
        auto c = weakCore.lock();
        if (!c) return;
        // The callback must keep its shared pointer. If it does not, the last reference goes when
        // this function returns, and the Ad destructor destroys the ad just loaded.
        auto ad = std::make_shared<T>(c, state);
        Guarded("ad load callback", [&] { cb(ad, nullptr); });
    });
}

}  // namespace

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback onLoaded) {
    StaticLoad<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, adUnitId, std::move(onLoaded));
}

bool RewardedInterstitialAd::Show(std::function<void(const Reward&)> onReward) {
    {
        std::lock_guard lock(core_->mutex);
        // Stored before the show starts, so the reward cannot arrive ahead of its callback. A
        // later call replaces the earlier callback, even if that show then fails.
        state_->onReward = std::move(onReward);
    }
    return ShowFullScreen();
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback onLoaded) {
    StaticLoad<AppOpenAd>(AdFormat::AppOpen, adUnitId, std::move(onLoaded));
}

bool AppOpenAd::Show() { return ShowFullScreen(); }

}  // namespace engine::ads
