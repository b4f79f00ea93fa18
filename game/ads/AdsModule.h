#pragma once

namespace game {

// Registers the ad facade, the ad controller, the banner components, the ad test screen and the
// publisher settings asset. Idempotent.
void RegisterAdsTypes();

}  // namespace game
