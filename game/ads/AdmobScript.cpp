/*
 * Drives the ad SDK: it makes ads, loads and shows them, and turns their callbacks into event-list
 * calls or state changes. Callbacks travel through a Relay, which posts a small function to the
 * main thread and checks there whether it still applies. Banners, interstitials and rewarded
 * videos are held from creation and silenced by a retired flag. Rewarded interstitials and
 * app-open ads are held only once their load has answered, and their late events are told apart by
 * ad id. Awake has to come first, since it sets the shared instance and the poster that relays
 * copy.
 */
#include "game/ads/AdmobScript.h"

#include <algorithm>

#include "engine/ads/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Screen.h"
#include "game/ads/AdIds.h"
#include "game/ads/AdsModule.h"

namespace game {

using namespace engine;
using namespace engine::ads;

namespace {

// The SDK's second initialisation completes here, on its worker: hand an empty action to the
// main thread and nothing else.
void HandleInitCompleteAction(const MainThreadPoster& mainThread, const InitializationStatus&) {
    mainThread.Post([] {});
}

}  // namespace

// Runs on the thread the SDK calls from, so it only copies the reference and the flag into the
// posted function. Both are tested when that function runs, which drops an answer queued before
// its ad was retired. A null flag means the ad is not tracked, and only the controller's existence
// is checked.
void AdmobScript::Relay::Post(std::function<void(AdmobScript&)> fn) const {
    poster.Post(Ref<Object>(self), [self = self, retired = retired, fn = std::move(fn)] {
        if (retired && *retired) return;
        if (AdmobScript* s = self.get()) fn(*s);
    });
}

// Stores a fresh flag under the ad's id and shares it with the relay, so that Retire can silence
// all the callbacks made from it. Take the relay before LoadAd, so the answers to that load carry
// the flag.
AdmobScript::Relay AdmobScript::RelayFor(const Ad& ad) {
    auto flag = std::make_shared<bool>(false);
    retiredFlags_[ad.id()] = flag;
    return {poster_, Ref<AdmobScript>(this), flag};
}

// Used where no ad object exists yet when the load starts. With no flag to silence them, stale
// answers are caught later by the IsLoaded and id checks.
AdmobScript::Relay AdmobScript::PlainRelay() { return {poster_, Ref<AdmobScript>(this), nullptr}; }

// Leaves the caller's pointer as it is; only the SDK's ad is destroyed. Retiring the same ad again
// finds no flag in the map and goes straight to Destroy.
void AdmobScript::Retire(const std::shared_ptr<Ad>& ad, bool keepOnScreen) {
    if (!ad) return;
    if (keepOnScreen && ad->isShowing()) {
        Forget(ad);  // the SDK plays it to its close and still reports its events
        return;
    }
    if (auto it = retiredFlags_.find(ad->id()); it != retiredFlags_.end()) {
        *it->second = true;  // answers already on their way are dropped on arrival
        retiredFlags_.erase(it);
    }
    // Comes after the flag is set, so any event raised by the destruction itself is dropped too.
    ad->Destroy();
}

// Removes only the map's share of the flag. The relays keep theirs, still false, so the ad's later
// events get through, and from here on Retire can no longer silence them.
void AdmobScript::Forget(const std::shared_ptr<Ad>& ad) {
    if (ad) retiredFlags_.erase(ad->id());
}

// ---- lifecycle ---------------------------------------------------------------------------------

void AdmobScript::Awake() {
    Engine& engine = Engine::Current();
    // A later copy leaves before taking the instance or a poster, so inert() holds for it and the
    // lifecycle methods below skip it.
    if (instance) {
        engine.Destroy(gameObject());
        return;
    }
    instance.Reset(this);
    engine.DontDestroyOnLoad(gameObject());
    // Has to be set before the first ad request, because each relay copies it. The facade's Start
    // already makes such requests.
    poster_ = MainThreadQueue::Of(engine).poster();
}

void AdmobScript::Start() {
    // A duplicate must not initialise the SDK again or load a second app-open ad.
    if (inert()) return;
    AdSdk& sdk = AdSdk::Current();
    sdk.Initialize([](const InitializationStatus&) {});
    sdk.SetiOSAppPauseOnBackground(true);
    RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = ChildDirectedTreatment::Unspecified;
    configuration.testDeviceIds = {kSimulatorDeviceId};
    if (!AdIds::TestDeviceId().empty()) configuration.testDeviceIds.push_back(AdIds::TestDeviceId());
    // Set before the app-open request at the end of this method, so that load is made with the
    // test devices already listed.
    sdk.SetRequestConfiguration(configuration);
    // Captures a copy of the poster instead of this, because the callback runs on the SDK's worker
    // and may come after the controller is gone.
    sdk.Initialize([mainThread = poster_](const InitializationStatus& status) {
        HandleInitCompleteAction(mainThread, status);
    });
    RequestAndLoadAppOpenAd();
}

void AdmobScript::OnDestroy() {
    // A duplicate must leave the static members alone, or its destruction would drop the live
    // controller's rewarded ad and instance.
    if (inert()) return;
    // This one is static and would outlive the controller; the other formats are held by ordinary
    // members and are let go with it.
    rewardedAd.reset();
    instance.Reset();
}

void AdmobScript::OnApplicationPause(bool paused) {
    // False means the app has come back to the foreground, which is when an app-open ad is due.
    if (!paused && !inert()) ShowAppOpenAd();
}

AdRequest AdmobScript::CreateAdRequest() const {
    AdRequest request;
    if (!AdIds::RequestKeyword().empty()) request.AddKeyword(AdIds::RequestKeyword());
    return request;
}

// ---- banners -----------------------------------------------------------------------------------

void AdmobScript::HookListEvents(Ad& ad, const Relay& r, const std::shared_ptr<bool>& loadedMark) {
    // Each handler holds its own copy of the relay, and so of the retired flag. The mark is
    // written in the posted function, which keeps it on the main thread; interstitials and
    // rewarded videos pass none, hence the null check.
    ad.OnAdLoaded() += [r, loadedMark] {
        r.Post([loadedMark](AdmobScript& s) {
            if (loadedMark) *loadedMark = true;
            s.OnAdLoadedEvent.Invoke();
        });
    };
    ad.OnAdFailedToLoad() += [r](const AdError&) { r.Post([](AdmobScript& s) { s.OnAdFailedToLoadEvent.Invoke(); }); };
    ad.OnAdOpening() += [r] { r.Post([](AdmobScript& s) { s.OnAdOpeningEvent.Invoke(); }); };
    ad.OnAdClosed() += [r] { r.Post([](AdmobScript& s) { s.OnAdClosedEvent.Invoke(); }); };
}

// Whichever way replace is set, bannerView moves on to the new banner, so HideBanner, ShowBanner
// and DestroyBanner act on the latest one. With replace false the earlier banner stays alive and
// is reached only through the list.
bool AdmobScript::MakeBanner(AdSize size, AdPosition position, bool replace) {
    auto loaded = std::make_shared<bool>(false);
    if (replace && bannerView) Retire(bannerView, false);  // it stays in `banners`
    bannerView = std::make_shared<BannerView>(AdIds::AdmobBannerId(), size, position);
    // Hooked before LoadAd, so that no answer can arrive without a handler.
    HookListEvents(*bannerView, RelayFor(*bannerView), loaded);
    bannerView->LoadAd(CreateAdRequest());
    banners.push_back(bannerView);
    return *loaded;
}

bool AdmobScript::RequestBannerAd(AdSize size, AdPosition position) { return MakeBanner(size, position, true); }
bool AdmobScript::CreateNewBanner(AdSize size, AdPosition position) { return MakeBanner(size, position, false); }

// The vertical position scales with the screen while the horizontal one stays at 5: a height of
// 1300 gives 1300 / 13 = 100. The banner joins the common list, so DestroyAllBanners covers it as
// well.
bool AdmobScript::RequestCustomBanner() {
    auto loaded = std::make_shared<bool>(false);
    // Screen pixels used as the SDK's custom coordinates, as the layout was designed.
    customBannerView = std::make_shared<BannerView>(AdIds::AdmobBannerId(), AdSize::MediumRectangle(), 5,
                                                    Screen::height() / 13);
    HookListEvents(*customBannerView, RelayFor(*customBannerView), loaded);
    banners.push_back(customBannerView);
    customBannerView->LoadAd(CreateAdRequest());
    return *loaded;
}

void AdmobScript::DestroyBanner() { Retire(bannerView, false); }
void AdmobScript::DestroyCustomBanner() { Retire(customBannerView, false); }

void AdmobScript::DestroyAllBanners() {
    for (const auto& b : banners) Retire(b, false);
}

void AdmobScript::HideBanner() {
    if (bannerView) bannerView->Hide();
}
void AdmobScript::HideCustomBanner() {
    if (customBannerView) customBannerView->Hide();
}
void AdmobScript::ShowBanner() {
    if (bannerView) bannerView->Show();
}
void AdmobScript::ShowCustomBanner() {
    if (customBannerView) customBannerView->Show();
}

// ---- interstitial ------------------------------------------------------------------------------

void AdmobScript::RequestAndLoadInterstitialAd() {
    // An interstitial that is not on screen is destroyed to make room. One being watched plays on
    // and still reports its closing, while the new one loads beside it.
    Retire(interstitialAd, true);
    interstitialAd = std::make_shared<InterstitialAd>(AdIds::AdmobInterstitialId());
    HookListEvents(*interstitialAd, RelayFor(*interstitialAd), nullptr);
    interstitialAd->LoadAd(CreateAdRequest());
}

bool AdmobScript::ShowInterstitialAd() {
    // Evaluated left to right, so a missing or unloaded ad gives false without calling Show.
    const bool shown = interstitialAd && interstitialAd->IsLoaded() && interstitialAd->Show();
    // Scheduled even when nothing was shown, which makes each show request also the retry after a
    // failed load. The method is named by a string, so a rename has to change it here too.
    Invoke("RequestAndLoadInterstitialAd", kReloadDelay);
    return shown;
}

void AdmobScript::DestroyInterstitialAd() { Retire(interstitialAd, false); }

// ---- rewarded video ----------------------------------------------------------------------------

void AdmobScript::RequestAndLoadRewardedAd() {
    Forget(rewardedAd);  // dropped, not destroyed: one on screen still rewards and closes
    rewardedAd = std::make_shared<RewardedAd>(AdIds::AdmobRewardedId());
    const Relay r = RelayFor(*rewardedAd);
    HookListEvents(*rewardedAd, r, nullptr);
    // ShowRewardedAd calls Show without checking IsLoaded, so this handler is how a request made
    // too early reaches the designer's event list.
    rewardedAd->OnAdFailedToShow() += [r](const AdError&) {
        r.Post([](AdmobScript& s) { s.OnAdFailedToShowEvent.Invoke(); });
    };
    // The amount and type of the reward are ignored; listeners learn only that one was earned.
    rewardedAd->OnUserEarnedReward() += [r](const Reward&) {
        r.Post([](AdmobScript& s) { s.OnUserEarnedRewardEvent.Invoke(); });
    };
    rewardedAd->LoadAd(CreateAdRequest());
}

// True means only that Show was called on an existing ad. The reward itself is reported through
// OnUserEarnedRewardEvent, so do not grant it on this result.
bool AdmobScript::ShowRewardedAd() {
    bool requested = false;
    if (rewardedAd) {
        rewardedAd->Show();  // not loaded yet: the SDK answers with a failure to show
        requested = true;
    }
    Invoke("RequestAndLoadRewardedAd", kReloadDelay);
    return requested;
}

// ---- rewarded interstitial ---------------------------------------------------------------------

void AdmobScript::RequestAndLoadRewardedInterstitialAd() {
    const Relay r = PlainRelay();
    RewardedInterstitialAd::Load(AdIds::AdmobInterstitialRewardedId(), CreateAdRequest(),
                                 [r](std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error) {
                                     if (error || !ad) return;  // retried at the next show request
                                     // The posted function owns a share of the ad, which keeps it
                                     // alive until KeepLoaded takes it. If the controller has gone
                                     // by then, that share is released with the function.
                                     r.Post([ad](AdmobScript& s) { s.KeepLoaded(ad); });
                                 });
}

// Takes in a load answer on the main thread. While ad 7 is held, a second answer for 7 is put
// aside as a repeated handle, whereas an answer for 8 clears 7 and its repeats and then becomes
// the current ad.
void AdmobScript::KeepLoaded(std::shared_ptr<RewardedInterstitialAd> ad) {
    if (!ad->IsLoaded()) return;  // shown or destroyed before its answer got here
    // Returning here also prevents the handlers below from being added to the same ad twice.
    if (rewardedInterstitialAd && rewardedInterstitialAd->id() == ad->id()) {
        repeatedHandles_.push_back(std::move(ad));
        return;
    }
    if (rewardedInterstitialAd) ClearRewardedInterstitial(rewardedInterstitialAd->id());
    rewardedInterstitialAd = ad;
    const Relay r = PlainRelay();
    // The handlers capture the id, not the shared pointer: an ad whose own handlers owned it would
    // keep itself alive.
    const uint64_t id = ad->id();
    // Presented: nothing. Dismissed or failed to present: let this one go, not a newer one.
    ad->OnAdClosed() += [r, id] { r.Post([id](AdmobScript& s) { s.ClearRewardedInterstitial(id); }); };
    ad->OnAdFailedToShow() += [r, id](const AdError&) {
        r.Post([id](AdmobScript& s) { s.ClearRewardedInterstitial(id); });
    };
}

// Acts only on the matching id. If ad 7 reports its closing after 8 has become current, 8 stays,
// because the ids differ.
void AdmobScript::ClearRewardedInterstitial(uint64_t id) {
    std::erase_if(repeatedHandles_, [id](const std::shared_ptr<Ad>& a) { return a->id() == id; });
    if (rewardedInterstitialAd && rewardedInterstitialAd->id() == id) rewardedInterstitialAd.reset();
}

// The reward callback does nothing and this format raises none of the event lists, so a caller has
// only the result to go by.
bool AdmobScript::ShowRewardedInterstitialAd() {
    bool shown = false;
    if (rewardedInterstitialAd) shown = rewardedInterstitialAd->Show([](const Reward&) {});
    Invoke("RequestAndLoadRewardedInterstitialAd", kReloadDelay);
    return shown;
}

// ---- app open ----------------------------------------------------------------------------------

void AdmobScript::RequestAndLoadAppOpenAd() {
    if (AdIds::AdmobAppOpenId().empty()) return;  // no app-open unit: none is ever loaded
    const Relay r = PlainRelay();
    AppOpenAd::Load(AdIds::AdmobAppOpenId(), CreateAdRequest(), [r](std::shared_ptr<AppOpenAd> ad, const AdError* error) {
        if (error || !ad) return;
        r.Post([ad](AdmobScript& s) { s.KeepLoaded(ad); });
    });
}

// Sorts answers as the rewarded interstitial overload does. The difference lies in the handlers:
// closing and failing to show start the next load themselves, since this format has no timed
// reload.
void AdmobScript::KeepLoaded(std::shared_ptr<AppOpenAd> ad) {
    if (!ad->IsLoaded()) return;
    if (appOpenAd && appOpenAd->id() == ad->id()) {
        repeatedHandles_.push_back(std::move(ad));
        return;
    }
    if (appOpenAd) DiscardAppOpenAd(appOpenAd->id());
    appOpenAd = ad;
    const Relay r = PlainRelay();
    const uint64_t id = ad->id();
    ad->OnAdOpening() += [r] {
        r.Post([](AdmobScript& s) {
            s.isShowingAppOpenAd = true;
            Log::Info("AppOpenAd presented.");
        });
    };
    ad->OnAdImpression() += [r] { r.Post([](AdmobScript&) { Log::Info("AppOpenAd recorded an impression."); }); };
    ad->OnAdClosed() += [r, id] {
        r.Post([id](AdmobScript& s) {
            Log::Info("AppOpenAd dismissed.");
            s.isShowingAppOpenAd = false;
            s.DiscardAppOpenAd(id);
            s.RequestAndLoadAppOpenAd();
        });
    };
    // ShowAppOpenAd may already have set the showing flag. Without the reset here, a failed
    // presentation would block every later app-open ad.
    ad->OnAdFailedToShow() += [r, id](const AdError&) {
        r.Post([id](AdmobScript& s) {
            s.isShowingAppOpenAd = false;
            s.DiscardAppOpenAd(id);
            s.RequestAndLoadAppOpenAd();
        });
    };
}

// The id check keeps a late event of an earlier ad from dropping the one loaded after it.
void AdmobScript::DiscardAppOpenAd(uint64_t id) {
    std::erase_if(repeatedHandles_, [id](const std::shared_ptr<Ad>& a) { return a->id() == id; });
    if (appOpenAd && appOpenAd->id() == id) appOpenAd.reset();
}

void AdmobScript::ShowAppOpenAd() {
    if (!appOpenAd || isShowingAppOpenAd) return;
    // Set at once, without waiting for the opening event, which passes through the main-thread
    // queue and would leave a gap for a second Show.
    if (appOpenAd->Show()) isShowingAppOpenAd = true;
}

void AdmobScript::OpenAdInspector() {
    AdSdk::Current().OpenAdInspector([](const AdError*) {});
}

namespace {
// The methods listed take no arguments; the banner requests that need a size and position are
// reachable from code only. The three reload methods that Invoke names by string appear here under
// the same names.
const engine::TypeRegistrar registrar(kAdsTypes, "AdmobScript", [](engine::TypeRegistry& r) {
    r.Component<AdmobScript>("AdmobScript")
        .Field("OnAdLoadedEvent", &AdmobScript::OnAdLoadedEvent)
        .Field("OnAdFailedToLoadEvent", &AdmobScript::OnAdFailedToLoadEvent)
        .Field("OnAdOpeningEvent", &AdmobScript::OnAdOpeningEvent)
        .Field("OnAdFailedToShowEvent", &AdmobScript::OnAdFailedToShowEvent)
        .Field("OnUserEarnedRewardEvent", &AdmobScript::OnUserEarnedRewardEvent)
        .Field("OnAdClosedEvent", &AdmobScript::OnAdClosedEvent)
        .Method("RequestCustomBanner", &AdmobScript::RequestCustomBanner)
        .Method("DestroyBanner", &AdmobScript::DestroyBanner)
        .Method("DestroyCustomBanner", &AdmobScript::DestroyCustomBanner)
        .Method("DestroyAllBanners", &AdmobScript::DestroyAllBanners)
        .Method("HideBanner", &AdmobScript::HideBanner)
        .Method("HideCustomBanner", &AdmobScript::HideCustomBanner)
        .Method("ShowBanner", &AdmobScript::ShowBanner)
        .Method("ShowCustomBanner", &AdmobScript::ShowCustomBanner)
        .Method("RequestAndLoadInterstitialAd", &AdmobScript::RequestAndLoadInterstitialAd)
        .Method("ShowInterstitialAd", &AdmobScript::ShowInterstitialAd)
        .Method("DestroyInterstitialAd", &AdmobScript::DestroyInterstitialAd)
        .Method("RequestAndLoadRewardedAd", &AdmobScript::RequestAndLoadRewardedAd)
        .Method("ShowRewardedAd", &AdmobScript::ShowRewardedAd)
        .Method("RequestAndLoadRewardedInterstitialAd", &AdmobScript::RequestAndLoadRewardedInterstitialAd)
        .Method("ShowRewardedInterstitialAd", &AdmobScript::ShowRewardedInterstitialAd)
        .Method("ShowAppOpenAd", &AdmobScript::ShowAppOpenAd)
        .Method("OpenAdInspector", &AdmobScript::OpenAdInspector);
});
}  // namespace

}  // namespace game
