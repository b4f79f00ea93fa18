#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

// Two layers, by name ("Player") or number ("8"), that never touch each other.
struct LayerPair {
    std::string layerA;
    std::string layerB;
};

// Project-wide physics settings (content: an asset with type: PhysicsSettings; or from code).
// The layer collision matrix starts with every layer touching every other.
class PhysicsSettings : public Asset {
public:
    Vec3 gravity{0, -9.81f, 0};      // m/s²
    bool queriesHitTriggers = true;  // whether ray casts and overlaps see triggers by default
    float bounceThreshold = 2.0f;    // m/s: slower impacts do not bounce
    int solverIterations = 10;       // contact solver passes per step; more is stiffer and slower
    std::vector<LayerPair> ignoreCollisions;  // applied to the matrix by Validate

    // Rebuilds the matrix from ignoreCollisions; "" or what is wrong ("unknown layer 'Playr'").
    std::string Validate() override;

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    uint32_t CollisionMask(int layer) const;  // the layers that layer touches, one bit each
    uint32_t matrixVersion() const { return version_; }  // changes with every matrix change
    bool validated() const { return validated_; }

private:
    std::array<uint32_t, 32> matrix_ = FullMatrix();
    uint32_t version_ = 0;
    bool validated_ = false;
    static std::array<uint32_t, 32> FullMatrix();
};

}  // namespace engine
