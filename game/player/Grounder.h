#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace game {

class CharacterController;

// Shared ground check: several downward rays around the character, their hit heights averaged
// with the current height, the result smoothed in; optionally tilts to the averaged normal.
class Grounder : public engine::Asset {
public:
    bool HandleRotation = false;                   // also tilt the character to the averaged ground normal
    float PositionSpeed = 15;                      // 1/s, rate of the height smoothing
    float RotationSpeed = 3;                       // 1/s, rate of the tilt smoothing
    std::vector<engine::Vec3> GroundCheckOffset;   // ray start offsets in the character's local frame, metres
    bool Debuging = false;                         // editor drawing only; no effect at run time

    // Rays start distance above the root and reach offset below it. False (nothing changed) when
    // no ray hits; the caller is not used.
    bool Grounded(engine::Transform* t, float distance, float offset, uint32_t layerMask,
                  CharacterController* caller = nullptr) const;
};

}  // namespace game
