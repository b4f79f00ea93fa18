#pragma once
// Internal to the ad SDK stand-in: the simulated network's worker thread, its clock and the
// state every ad handle shares with it. Game code uses AdSdk.h and AdFormats.h.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ads/AdSdkConfig.h"
#include "engine/ads/AdTypes.h"

namespace engine::ads::detail {

enum class AdStatus { Idle, Loading, Loaded, Showing, Used, Destroyed };

// One ad as the SDK sees it. Plain fields are guarded by SdkCore::mutex; events lock themselves.
struct AdState {
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    uint64_t id = 0;
    AdStatus status = AdStatus::Idle;
    uint64_t loadGeneration = 0;  // a newer load makes older answers stale
    // Banners.
    AdSize size;
    AdPosition position = AdPosition::Top;
    int x = 0, y = 0;  // dp, for AdPosition::Custom
    bool hidden = false;
    // Rewarded interstitial: the callback given to Show.
    std::function<void(const Reward&)> onReward;

    AdEvent<> loaded;
    AdEvent<AdError> failedToLoad;
    AdEvent<> opening;  // opened / presented
    AdEvent<> closed;   // closed / dismissed
    AdEvent<AdError> failedToShow;
    AdEvent<AdValue> paid;
    AdEvent<> impression;
    AdEvent<Reward> rewardEarned;

    void ClearEvents();
};

// What a full-screen ad on screen is doing.
struct Showing {
    std::shared_ptr<AdState> ad;
    double shownAt = 0;  // real seconds
    bool rewarded = false;
};

class SdkCore {
public:
    explicit SdkCore(AdSdkConfig config);
    ~SdkCore();
    SdkCore(const SdkCore&) = delete;
    SdkCore& operator=(const SdkCore&) = delete;
    void Stop();  // joins the worker; later work is dropped

    // Any thread: run job on the worker delay seconds after the last published clock.
    void Schedule(double delay, std::function<void()> job);
    // Main thread, once per frame: publishes the clock, advances the ad on screen, and waits
    // (briefly, bounded) until the worker has delivered every answer due by now.
    void Advance(double now);

    std::shared_ptr<AdState> NewAd(AdFormat format, std::string unitId);
    // Main thread. Starts a load; deliver(ok, error) runs on the worker when the answer comes.
    void Load(const std::shared_ptr<AdState>& ad, std::function<void(bool ok, const AdError& error)> deliver);
    bool Show(const std::shared_ptr<AdState>& ad);  // full-screen formats
    bool Close();  // the close button; false while it is not shown yet
    void Destroy(const std::shared_ptr<AdState>& ad);
    void SetHidden(const std::shared_ptr<AdState>& ad, bool hidden);
    bool Tap(uint64_t bannerId);

    AdSdkConfig config() const;
    void SetConfig(const AdSdkConfig& c);
    RequestConfiguration requestConfiguration() const;
    void SetRequestConfiguration(RequestConfiguration rc);
    bool IsTestDevice() const;                              // caller holds mutex
    const AdSdkConfig& configLocked() const { return config_; }  // caller holds mutex

    mutable std::mutex mutex;
    std::vector<std::weak_ptr<AdState>> banners;  // every banner made, for the placeholders
    Showing showing;  // showing.ad null when no full-screen ad is on screen
    double clock = 0;  // last published real time
    bool initialized = false;
    bool pauseOnBackground = false;

private:
    struct Job {
        double due;
        uint64_t seq;
        std::function<void()> fn;
    };
    void Run();
    void TickShowing();    // mutex held
    bool CloseLocked();    // mutex held
    bool DueLocked() const;
    float Uniform();       // mutex held

    AdSdkConfig config_;
    RequestConfiguration request_;
    std::vector<Job> jobs_;  // min-heap on (due, seq)
    uint64_t seq_ = 0;
    uint64_t nextId_ = 1;
    uint32_t rng_;
    int running_ = 0;
    bool stop_ = false;
    std::condition_variable wake_, idle_;
    std::thread worker_;
};

}  // namespace engine::ads::detail
