/*
 * Holds the enabled zones and answers which speed limit applies at a point.
 */
#include "engine/navigation/VehicleBrakeZones.h"

#include <algorithm>

namespace engine {

void VehicleBrakeZones::Add(VehicleBrakeZone* zone) {
    for (auto& z : zones_)
        if (z == zone) return;
    zones_.emplace_back(zone);
}

void VehicleBrakeZones::Remove(VehicleBrakeZone* zone) {
    // Also sweeps out references that have become null.
    zones_.erase(std::remove_if(zones_.begin(), zones_.end(),
                                [&](const Ref<VehicleBrakeZone>& z) { return !z || z == zone; }),
                 zones_.end());
}

float VehicleBrakeZones::SpeedLimitAt(const Vec3& point, float unlimited) const {
    // Overlapping zones give the lowest limit, and a negative one counts as 0: limits 4 and -1
    // yield 0.
    float limit = unlimited;
    for (auto& z : zones_)
        if (z && z->Contains(point)) limit = std::min(limit, std::max(0.0f, z->speedLimit));
    return limit;
}

}  // namespace engine
