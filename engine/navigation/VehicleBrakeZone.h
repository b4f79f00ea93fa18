#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A volume inside which AI vehicles slow down: a box of `size` around `center`, in the object's
// local space, so moving, turning or scaling the object moves the zone.
class VehicleBrakeZone : public Component {
public:
    Vec3 center{0.0f};              // metres, local
    Vec3 size{10.0f, 4.0f, 10.0f};  // metres, local, full extents
    float speedLimit = 4.0f;        // m/s: AI vehicles inside drive no faster

    bool Contains(const Vec3& worldPoint) const;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
