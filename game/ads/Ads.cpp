/*
 * Turns the game's wishes for ads, rating and store pages into calls on the ad controller, the
 * rate dialog and the platform's link opener. Awake makes the first instance the shared one,
 * stores its banner choice in the preferences and installs the ad hooks, which OnDestroy takes
 * back. Start schedules the rate prompt and preloads three full-screen formats. The player's
 * answer returns through a subscription that lasts from OnEnable to OnDisable. The ads themselves
 * are held by the controller, not here.
 */
#include "game/ads/Ads.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "game/ads/AdIds.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/AdsModule.h"
#include "game/core/AdHooks.h"

namespace game {

using namespace engine;
using engine::ads::AdPosition;
using engine::ads::AdSize;

namespace {
constexpr const char* kBannerKey = "banner";
constexpr const char* kAdsStatusKey = "AdsStatus";
}  // namespace

// Looks the controller up at each call instead of keeping it, as it may be created after the
// facade or destroyed before it.
AdmobScript& Ads::Controller() {
    AdmobScript* c = AdmobScript::instance.get();
    if (!c) throw MissingReference("no ad controller (AdmobScript) is loaded");
    return *c;
}

// Tests both references, because a facade without a controller would still throw at the first ad
// call.
Ads* Ads::Reachable() { return Calling && AdmobScript::instance ? Calling.get() : nullptr; }

void Ads::Awake() {
    if (Calling) return;  // a later facade stays, inert
    Calling.Reset(this);
    Engine::Current().DontDestroyOnLoad(gameObject());
    AmazonBuild = apkFor == APKFor::Amazon;
    // Overwrites the stored choice whenever a facade becomes Calling: Banner gives 1, SmartBanner
    // 2, anything else 0. A value set later through SetBanner therefore holds only until the next
    // such Awake.
    SetBanner(defaultBannerType == BannerType::Banner ? 1 : defaultBannerType == BannerType::SmartBanner ? 2 : 0);
    // The hooks look up Calling when they run and capture nothing. OnDestroy removes them before
    // it resets Calling, so they are not left with an empty reference.
    AdHooks::Set([] { Calling->ShowAds(); }, [] { Calling->ShowRewardedAd(); });
}

void Ads::OnDestroy() {
    // An inert facade must not remove the hooks or the reference of the live one.
    if (Calling != this) return;
    AdHooks::Set(nullptr, nullptr);
    Calling.Reset();
}

void Ads::OnEnable() {
    // Captures a Ref instead of this, so an answer that arrives after the facade is destroyed is
    // skipped.
    rateSubscription_ = RateDialog::Of(Engine::Current()).Subscribe(Ref<Object>(this), [self = Ref<Ads>(this)](MessageState s) {
        if (Ads* a = self.get()) a->OnRateUSPopupComplete(s);
    });
}

void Ads::OnDisable() {
    // The dialog may already be gone while the engine shuts down.
    if (auto* dialog = Engine::Current().GetService<RateDialog>()) dialog->Unsubscribe(rateSubscription_);
    rateSubscription_ = 0;
}

void Ads::Start() {
    // Until this runs, StoreLink returns an empty string. It has to be set before the prompt
    // appears, because the dialog's link is built from it.
    PathOnStore = AmazonBuild ? AdIds::AmazonStorePrefix() : AdIds::PlayStorePrefix();
    Invoke("OnRatePopUp", kRatePopUpDelay);
    Screen::setSleepTimeoutNever(true);
    // Fetched after the prompt is scheduled: if no controller is loaded, the exception skips the
    // preloads but leaves the prompt in place.
    AdmobScript& c = Controller();
    c.RequestAndLoadInterstitialAd();
    c.RequestAndLoadRewardedAd();
    c.RequestAndLoadRewardedInterstitialAd();
}

int Ads::Banner() const { return Prefs::GetInt(kBannerKey); }
void Ads::SetBanner(int value) { Prefs::SetInt(kBannerKey, value); }
bool Ads::AdsStatus() const { return Prefs::GetInt(kAdsStatusKey) != 0; }
void Ads::SetAdsStatus(bool value) { Prefs::SetInt(kAdsStatusKey, value ? 1 : 0); }

// The build check sits only here; a direct call to ShowInterstitial requests an ad on the Amazon
// build as well.
void Ads::ShowAds() {
    if (!AmazonBuild) ShowInterstitial();
}

bool Ads::ShowInterstitial() { return Controller().ShowInterstitialAd(); }
bool Ads::ShowRewardedAd() { return Controller().ShowRewardedAd(); }
bool Ads::ShowInterstitialRewardedAd() { return Controller().ShowRewardedInterstitialAd(); }

// Requests a new banner on every call and does not bring back a hidden one; the controller
// destroys the previous main banner first. Hiding and then calling this therefore starts a fresh
// load.
bool Ads::ShowTopBanner() {
    switch (Banner()) {
        case 1: return Controller().RequestBannerAd(AdSize::Banner(), AdPosition::Top);
        case 2: return Controller().RequestBannerAd(AdSize::SmartBanner(), AdPosition::Top);
        default: return false;
    }
}

bool Ads::ShowBanner(AdSize size, AdPosition position) { return Controller().RequestBannerAd(size, position); }
void Ads::HideBanner() { Controller().HideBanner(); }
bool Ads::ShowCustomBanner() { return Controller().RequestCustomBanner(); }
void Ads::HideCustomBanner() { Controller().HideCustomBanner(); }
void Ads::HideGivenBanner(BannerType) { Controller().HideBanner(); }

// A prefix of "store/" and an id of "app" give "store/app". Either part alone would make a link to
// no particular app, so the result is then empty and Open ignores it.
std::string Ads::StoreLink() const {
    if (PathOnStore.empty() || AdIds::ApplicationId().empty()) return {};
    return PathOnStore + AdIds::ApplicationId();
}

void Ads::Open(const std::string& link) {
    if (!link.empty()) Application::OpenURL(link);  // an unconfigured link was warned about when read
}

void Ads::Show_Rating() { Open(StoreLink()); }

void Ads::More_Games() {
    if (apkFor == APKFor::Amazon)
        Show_Rating();
    else
        Open(AdIds::MoreGamesURL());
}

void Ads::ShowPrivacyDocument() { Open(AdIds::PrivacyURL()); }

void Ads::OnRatePopUp() {
    RateDialogContent c;
    c.title = kRateTitle;
    c.message = kRateMessage;
    c.rateButton = "Rate Now";
    c.remindButton = "Later";
    c.declineButton = "";
    c.link = StoreLink();
    RateDialog::Of(Engine::Current()).Show(c);
}

// Reached through the subscription made in OnEnable. It only logs the answer; other states pass
// without a message.
void Ads::OnRateUSPopupComplete(MessageState state) {
    switch (state) {
        case MessageState::RATED: Log::Info("Rate Button pressed"); break;
        case MessageState::REMIND: Log::Info("Remind Button pressed"); break;
        case MessageState::DECLINED: Log::Info("Declined Button pressed"); break;
        default: break;  // nothing is stored: the prompt comes again at the next start
    }
}

namespace {
// OnRatePopUp is also named by string in Start, so the two spellings have to stay alike.
// HideGivenBanner and SetAdsStatus take one argument, the other methods listed take none.
const engine::TypeRegistrar registrar(kAdsTypes, "Ads", [](engine::TypeRegistry& r) {
    r.Component<Ads>("Ads")
        .Field("defaultBannerType", &Ads::defaultBannerType)
        .Field("apkFor", &Ads::apkFor)
        .Method("ShowAds", &Ads::ShowAds)
        .Method("ShowInterstitial", &Ads::ShowInterstitial)
        .Method("ShowRewardedAd", &Ads::ShowRewardedAd)
        .Method("ShowInterstitialRewardedAd", &Ads::ShowInterstitialRewardedAd)
        .Method("ShowTopBanner", &Ads::ShowTopBanner)
        .Method("HideBanner", &Ads::HideBanner)
        .Method("ShowCustomBanner", &Ads::ShowCustomBanner)
        .Method("HideCustomBanner", &Ads::HideCustomBanner)
        .Method("HideGivenBanner", &Ads::HideGivenBanner)
        .Method("Show_Rating", &Ads::Show_Rating)
        .Method("More_Games", &Ads::More_Games)
        .Method("ShowPrivacyDocument", &Ads::ShowPrivacyDocument)
        .Method("OnRatePopUp", &Ads::OnRatePopUp)
        .Method("SetAdsStatus", &Ads::SetAdsStatus);
});
}  // namespace

}  // namespace game
