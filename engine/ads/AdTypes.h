#pragma once
// Value types of the ad SDK stand-in: sizes, positions, requests, errors, rewards, events.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Guard.h"

namespace engine::ads {

// Banner size in density-independent units (dp); full width for the smart banner.
struct AdSize {
    enum class Kind { Fixed, SmartBanner } kind = Kind::Fixed;
    int width = 320;   // dp
    int height = 50;   // dp; for the smart banner it follows the screen height
    static AdSize Banner() { return {Kind::Fixed, 320, 50}; }
    static AdSize LargeBanner() { return {Kind::Fixed, 320, 100}; }
    static AdSize MediumRectangle() { return {Kind::Fixed, 300, 250}; }
    static AdSize IABBanner() { return {Kind::Fixed, 468, 60}; }
    static AdSize Leaderboard() { return {Kind::Fixed, 728, 90}; }
    static AdSize SmartBanner() { return {Kind::SmartBanner, 0, 0}; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };

enum class ChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };

// Settings for every later request.
struct RequestConfiguration {
    ChildDirectedTreatment tagForChildDirectedTreatment = ChildDirectedTreatment::Unspecified;
    std::vector<std::string> testDeviceIds;  // ads on these devices are marked as test ads
};

// The device id that means "any emulator or simulator" in testDeviceIds.
inline constexpr const char* kSimulatorDeviceId = "SIMULATOR";

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    AdRequest& AddKeyword(std::string k) {
        keywords.push_back(std::move(k));
        return *this;
    }
};

struct AdError {
    enum Code { InternalError = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3, NotReady = 4, AlreadyShowing = 5,
                Destroyed = 6, Unavailable = 7 };
    int code = InternalError;
    std::string message;
    std::string domain = "engine.ads";
};

struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    int64_t valueMicros = 0;  // millionths of the currency unit
    std::string currencyCode = "USD";
    Precision precision = Precision::Estimated;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

struct AdapterStatus {
    enum class State { NotReady, Ready } state = State::Ready;
    std::string description;
    int latencyMillis = 0;
};
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;  // by adapter class name
};

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* ToString(AdFormat f);

// A thread-safe multicast event. Listeners run on the thread that raises it, which for every ad
// event is the SDK's worker thread: hand work over with MainThreadQueue before touching objects.
// A listener that throws is logged; the others still run.
template <class... A>
class AdEvent {
public:
    using Listener = std::function<void(A...)>;
    int Add(Listener l) {
        std::lock_guard lock(mutex_);
        int id = next_++;
        listeners_.emplace_back(id, std::move(l));
        return id;
    }
    AdEvent& operator+=(Listener l) {
        Add(std::move(l));
        return *this;
    }
    void Remove(int id) {
        std::lock_guard lock(mutex_);
        std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        listeners_.clear();
    }
    size_t size() const {
        std::lock_guard lock(mutex_);
        return listeners_.size();
    }
    void Raise(const A&... args) const {
        std::vector<std::pair<int, Listener>> copy;
        {
            std::lock_guard lock(mutex_);
            copy = listeners_;
        }
        for (auto& entry : copy) {
            const Listener& l = entry.second;
            if (l) Guarded("ad event listener", [&] { l(args...); });
        }
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Listener>> listeners_;
    int next_ = 1;
};

}  // namespace engine::ads
