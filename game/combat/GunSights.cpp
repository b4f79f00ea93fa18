/*
 * Turns a muzzle ray into a point to aim at, and raw shot counts into a label.
 */
#include "game/combat/GunSights.h"

#include "engine/physics/Physics.h"

namespace game {

using namespace engine;

Vec3 GunAimPoint(const Vec3& from, const Vec3& forward) {
    RaycastHit hit;
    if (Physics::Raycast(from, forward, hit, Physics::kInfinity, Physics::kAllLayers, QueryTriggerInteraction::Ignore)) return hit.point;
    return from + forward * kGunMissDistance;
}

std::string AmmunitionText(int bulletsLeft, int magazineSize, int bulletsPerTap) {
    if (bulletsPerTap <= 0) return "0 / 0";
    // Integer division drops a part burst: 7 left of 30 at 3 per tap reads "2 / 10".
    return std::to_string(bulletsLeft / bulletsPerTap) + " / " + std::to_string(magazineSize / bulletsPerTap);
}

}  // namespace game
