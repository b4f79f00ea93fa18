/*
 * Tests points against a box in the object's local space and keeps the zone listed in the engine's
 * VehicleBrakeZones while it is enabled. Drivers ask that list for a limit instead of searching
 * for zones.
 */
#include "engine/navigation/VehicleBrakeZone.h"

#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/navigation/VehicleBrakeZones.h"

namespace engine {

bool VehicleBrakeZone::Contains(const Vec3& p) const {
    const Vec3 local = transform()->InverseTransformPoint(p) - center;
    // The absolute value lets a negative size describe the same box; without it the comparisons
    // below would fail for every point.
    const Vec3 half = glm::abs(size) * 0.5f;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z;
}

void VehicleBrakeZone::OnEnable() {
    auto* zones = Engine::Current().GetService<VehicleBrakeZones>();
    assert(zones && "VehicleBrakeZone needs InstallNavigation");
    // The assert disappears in builds with NDEBUG, so the pointer is tested again; the zone then
    // stays unlisted.
    if (zones) zones->Add(this);
}

void VehicleBrakeZone::OnDisable() {
    if (auto* zones = Engine::Current().GetService<VehicleBrakeZones>()) zones->Remove(this);
}

namespace {
const TypeRegistrar registrar(kNavigationTypes, "VehicleBrakeZone", [](TypeRegistry& r) {
    r.Component<VehicleBrakeZone>("VehicleBrakeZone")
        .Field("center", &VehicleBrakeZone::center)
        .Field("size", &VehicleBrakeZone::size)
        .Field("speedLimit", &VehicleBrakeZone::speedLimit);
});
}  // namespace

}  // namespace engine
