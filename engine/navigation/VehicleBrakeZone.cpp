#include "engine/navigation/VehicleBrakeZone.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

bool VehicleBrakeZone::Contains(const Vec3& p) const {
    const Vec3 local = transform()->InverseTransformPoint(p) - center;
    const Vec3 half = glm::abs(size) * 0.5f;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z;
}

void VehicleBrakeZone::OnEnable() {
    auto* zones = Engine::Current().GetService<VehicleBrakeZones>();
    assert(zones && "VehicleBrakeZone needs InstallNavigation");
    if (zones) zones->Add(this);
}

void VehicleBrakeZone::OnDisable() {
    if (auto* zones = Engine::Current().GetService<VehicleBrakeZones>()) zones->Remove(this);
}

void VehicleBrakeZones::Add(VehicleBrakeZone* zone) {
    for (auto& z : zones_)
        if (z == zone) return;
    zones_.emplace_back(zone);
}

void VehicleBrakeZones::Remove(VehicleBrakeZone* zone) {
    zones_.erase(std::remove_if(zones_.begin(), zones_.end(),
                                [&](const Ref<VehicleBrakeZone>& z) { return !z || z == zone; }),
                 zones_.end());
}

float VehicleBrakeZones::SpeedLimitAt(const Vec3& point, float unlimited) const {
    float limit = unlimited;
    for (auto& z : zones_)
        if (z && z->Contains(point)) limit = std::min(limit, std::max(0.0f, z->speedLimit));
    return limit;
}

}  // namespace engine
