#pragma once
#include <string_view>

namespace game {

// Registers the ad facade, the ad controller, the banner components, the ad test screen and the
// publisher settings asset. Idempotent.
void RegisterAdsTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kAdsTypes = "Ads";

}  // namespace game
