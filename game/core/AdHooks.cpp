/*
 * Keeps two process-wide callbacks that Set replaces together; each Show call throws while its own
 * callback is empty, and otherwise runs it before returning to the caller.
 */
#include "game/core/AdHooks.h"

#include <stdexcept>

namespace game {
namespace {
std::function<void()> g_interstitial, g_rewarded;
}

void AdHooks::ShowInterstitial() {
    if (!g_interstitial) throw std::runtime_error("no ad facade");
    g_interstitial();
}

void AdHooks::ShowRewardedVideo() {
    if (!g_rewarded) throw std::runtime_error("no ad facade");
    g_rewarded();
}

void AdHooks::Set(std::function<void()> interstitial, std::function<void()> rewarded) {
    g_interstitial = std::move(interstitial);
    g_rewarded = std::move(rewarded);
}

}  // namespace game
