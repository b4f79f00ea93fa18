#pragma once
#include <cstdint>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/core/Asset.h"

namespace engine::ads {

// Ways the simulated network misbehaves, for tests of the code that uses it.
enum class AdFailureMode {
    None,
    NeverAnswers,   // loads stay pending for ever
    FailEveryLoad,  // every load fails with a network error
    AnswersTwice,   // every load answer is delivered twice
};

// The simulated ad network. Times are seconds of the engine's real (unscaled) clock.
struct AdSdkConfig {
    float fillRate = 1.0f;          // 0..1: share of loads that get an ad
    float loadLatency = 0.5f;       // seconds from a load to its answer
    float latencyJitter = 0.0f;     // seconds; each answer comes up to this much later
    float initLatency = 0.1f;       // seconds from Initialize to its completion callback
    AdFailureMode failureMode = AdFailureMode::None;
    float closeButtonDelay = 3.0f;  // seconds a full-screen ad shows before its close button appears
    float rewardedLength = 5.0f;    // seconds of the rewarded countdown; the reward comes at its end
    float autoCloseAfter = 0.5f;    // seconds after the close button appears that the headless viewer
                                    // presses it; negative: only CloseFullScreenAd closes the ad
    int64_t paidValueMicros = 1000; // reported by each paid event, in millionths of a dollar
    uint32_t seed = 1;              // fill draws; the same seed and requests give the same fills
    std::string deviceId = kSimulatorDeviceId;  // this device, as compared with the test device ids
};

// The same settings as designer content (type: AdSdkSettings).
class AdSdkSettings : public Asset {
public:
    float fillRate = 1.0f;
    float loadLatency = 0.5f;
    float latencyJitter = 0.0f;
    float initLatency = 0.1f;
    float closeButtonDelay = 3.0f;
    float rewardedLength = 5.0f;
    float autoCloseAfter = 0.5f;
    AdSdkConfig ToConfig() const;
    std::string Validate() override;  // fill rate outside 0..1 or negative times are load errors
};

}  // namespace engine::ads
