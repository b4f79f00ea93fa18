#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/navigation/VehicleBrakeZone.h"

namespace engine {

// The enabled brake zones of one engine (InstallNavigation adds it).
class VehicleBrakeZones : public EngineService {
public:
    void Add(VehicleBrakeZone* zone);
    void Remove(VehicleBrakeZone* zone);
    // Lowest speed limit of the zones containing point; `unlimited` when in none.
    float SpeedLimitAt(const Vec3& point, float unlimited) const;

private:
    std::vector<Ref<VehicleBrakeZone>> zones_;
};

}  // namespace engine
