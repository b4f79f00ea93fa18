#pragma once
// What the player's guns share: where the muzzle's ray says a shot goes, and the ammunition label.
#include <string>

#include "engine/core/Math.h"

namespace game {

// Metres along the muzzle's ray taken as the aim when the ray hits nothing.
inline constexpr float kGunMissDistance = 75.0f;

// The first solid hit along the ray from `from` (triggers ignored), or kGunMissDistance along it.
engine::Vec3 GunAimPoint(const engine::Vec3& from, const engine::Vec3& forward);

// "left / size" counted in whole bursts; "0 / 0" when a burst is no shot (bad data, reported at load).
std::string AmmunitionText(int bulletsLeft, int magazineSize, int bulletsPerTap);

}  // namespace game
