/*
 * Gives each test an engine, a simulated ad network, a rate dialog and known settings, and lets it
 * drive time by hand. A test loads one of the scenes, calls Run to step frames, acts through
 * facade() or controller(), then reads the result from sdk(), dialog(), opened or the probe. The
 * accessors reach components through static pointers or by object name, so a scene that holds them
 * must be loaded first.
 */
#pragma once
// A headless engine with a fast simulated ad network, a rate dialog that waits for the test's
// answer, captured links and test publisher settings; a probe counts the controller's event lists.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdFormats.h"
#include "engine/ads/AdSdk.h"
#include "engine/ads/RateDialog.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "game/GameModule.h"
#include "game/ads/AdIds.h"
#include "game/ads/AdPublisherSettings.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/Ads.h"

namespace adstest {

using namespace engine;
using namespace engine::ads;
using namespace game;

// Frames of 1/8 s: the 0.25 s load latency answers two frames after a request, exactly.
constexpr float kStep = 0.125f;

// Counts the event-list calls that reach it and notes whether any came off the main thread.
class AdProbe : public Component {
public:
    // Calls heard so far by word; a word not yet heard has no entry.
    std::map<std::string, int> heard;
    bool allOnMainThread = true;
    // Taken when the component is constructed, so the probe has to be created on the main thread
    // for the comparison to mean anything.
    std::thread::id mainThread = std::this_thread::get_id();

    void Hear(const char* what) {
        ++heard[what];
        if (std::this_thread::get_id() != mainThread) allOnMainThread = false;
    }
    int Count(const std::string& what) const {
        // Uses find because operator[] would add an entry, which a const method cannot do.
        auto it = heard.find(what);
        return it == heard.end() ? 0 : it->second;
    }
    int Total() const {
        int n = 0;
        for (auto& [k, v] : heard) n += v;
        return n;
    }
    void Loaded() { Hear("loaded"); }
    void FailedToLoad() { Hear("failed to load"); }
    void Opening() { Hear("opening"); }
    void FailedToShow() { Hear("failed to show"); }
    void Rewarded() { Hear("reward"); }
    void Closed() { Hear("closed"); }
};

// The type registry is shared by the tests of a process, while each fixture calls this, so later
// calls return early. The method names are those the scene texts use, as in
// Probe:AdProbe.Loaded(); rename them in both places.
inline void RegisterProbe() {
    if (TypeRegistry::Get().Find("AdProbe")) return;
    TypeRegistry::Get()
        .Component<AdProbe>("AdProbe")
        .Method("Loaded", &AdProbe::Loaded)
        .Method("FailedToLoad", &AdProbe::FailedToLoad)
        .Method("Opening", &AdProbe::Opening)
        .Method("FailedToShow", &AdProbe::FailedToShow)
        .Method("Rewarded", &AdProbe::Rewarded)
        .Method("Closed", &AdProbe::Closed);
}

inline void FillSettings(AdPublisherSettings& s) {
    s.AdmobBannerId = "test/banner";
    s.AdmobNativeBannerId = "test/native";
    s.AdmobInterstitialId = "test/interstitial";
    s.AdmobRewardedId = "test/rewarded";
    s.AdmobInterstitialRewardedId = "test/rewarded-interstitial";
    s.TestDeviceId = "0123456789ABCDEF0123456789ABCDEF";
    s.RequestKeyword = "test-keyword";
    s.ApplicationId = "com.example.test";
    s.PlayStorePrefix = "https://play.example/details?id=";
    s.AmazonStorePrefix = "https://amazon.example/dl/android?p=";
    s.MoreGamesURL = "https://play.example/developer?id=Example";
    s.PrivacyURL = "https://example.test/privacy";
}

// The controller with every event list wired to the probe, and the probe.
inline const char* kControllerScene = R"(
objects:
  - name: Controller
    components:
      - type: AdmobScript
        OnAdLoadedEvent: [Probe:AdProbe.Loaded()]
        OnAdFailedToLoadEvent: [Probe:AdProbe.FailedToLoad()]
        OnAdOpeningEvent: [Probe:AdProbe.Opening()]
        OnAdFailedToShowEvent: [Probe:AdProbe.FailedToShow()]
        OnUserEarnedRewardEvent: [Probe:AdProbe.Rewarded()]
        OnAdClosedEvent: [Probe:AdProbe.Closed()]
  - name: Probe
    components: [{type: AdProbe}]
)";

// The same with the facade in front.
inline const char* kAdsScene = R"(
objects:
  - name: AdsManager
    components:
      - type: Ads
        apkFor: Android
  - name: Controller
    components:
      - type: AdmobScript
        OnAdLoadedEvent: [Probe:AdProbe.Loaded()]
        OnAdFailedToLoadEvent: [Probe:AdProbe.FailedToLoad()]
        OnAdOpeningEvent: [Probe:AdProbe.Opening()]
        OnAdFailedToShowEvent: [Probe:AdProbe.FailedToShow()]
        OnUserEarnedRewardEvent: [Probe:AdProbe.Rewarded()]
        OnAdClosedEvent: [Probe:AdProbe.Closed()]
  - name: Probe
    components: [{type: AdProbe}]
)";

// Base of the ad tests. Tests are built on a fresh engine each, but AdIds, Prefs, Screen and the
// URL handler are static and carry over unless something resets them.
class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() {
        RegisterGameTypes();
        RegisterProbe();
        // Puts the plain test settings in place before any scene can load and ask for an id.
        UseSettings([](AdPublisherSettings&) {});
        // The delays are whole numbers of kStep frames: 2 for a load, 1 for start-up, 8 for the
        // close button and 16 for a rewarded ad. Keep them so, or the tests' frame counts stop
        // being exact.
        sdkConfig.loadLatency = 0.25f;
        sdkConfig.initLatency = 0.125f;
        sdkConfig.closeButtonDelay = 1.0f;
        sdkConfig.rewardedLength = 2.0f;
        sdkConfig.autoCloseAfter = -1;  // the test presses the close button
        InstallAdSdk(engine, sdkConfig);
        InstallRateDialog(engine, {false});
        // Records each link in opened instead of launching a browser, and returns true to report
        // it as handled.
        Application::SetUrlHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // AdIds outlives the fixture, so the test settings are dropped here.
    ~AdsFixture() override { AdIds::Reload(); }

    // The test settings, changed by edit.
    template <class F>
    void UseSettings(F edit) {
        // Starts from the full set on each call, so edits from an earlier call do not add up.
        AdPublisherSettings s;
        FillSettings(s);
        edit(s);
        AdIds::Use(s);
    }
    // Unlike UseSettings, edits do add up, as they are made on the kept sdkConfig. The plain
    // function pointer admits only lambdas without captures.
    void SetSdk(void (*edit)(AdSdkConfig&)) {
        edit(sdkConfig);
        sdk().SetConfig(sdkConfig);
    }
    Scene* Load(const std::string& yaml = kControllerScene, const std::string& name = "AdsTest") {
        return Content::LoadSceneFromString(engine, yaml, name, "ads-test.yaml");
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame: 2.375 s gives 19 and 0.25 s gives 2. Less
        // than half a step, such as 0.05 s, runs no frame at all.
        for (int i = 0, n = int(seconds / kStep + 0.5f); i < n; ++i) engine.Frame(kStep);
    }
    // Looks at root objects only and returns the first match. The persistent scene is among those
    // searched, so a facade that has moved there is still found.
    GameObject* Find(const std::string& name) const {
        for (Scene* s : engine.loadedScenes())
            for (GameObject* r : s->roots())
                if (r->name() == name) return r;
        return nullptr;
    }
    AdProbe& probe() { return *Find("Probe")->GetComponent<AdProbe>(); }
    AdSdk& sdk() { return AdSdk::Of(engine); }
    AdmobScript& controller() { return *AdmobScript::instance; }
    Ads& facade() { return *Ads::Calling; }
    RateDialog& dialog() { return RateDialog::Of(engine); }
    size_t bannersOnScreen() { return sdk().overlay().banners.size(); }

    // Being a member, it exists before the constructor's body installs the modules into it.
    Engine engine;
    AdSdkConfig sdkConfig;
    std::vector<std::string> opened;
};

}  // namespace adstest
