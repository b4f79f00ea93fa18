#pragma once
#include <string>

#include "engine/core/Asset.h"

namespace engine {

// How the values of two touching surfaces combine. When the two surfaces ask for different
// modes, the later one in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicsMaterialCombine { Average, Minimum, Multiply, Maximum };

// The friction and bounce of a surface; shared by colliders (content: assets with
// type: PhysicsMaterial, or made by code).
class PhysicsMaterial : public Asset {
public:
    float dynamicFriction = 0.6f;  // while sliding, 0 = ice
    float staticFriction = 0.6f;   // to start sliding
    float bounciness = 0.0f;       // 0 = no bounce, 1 = no energy lost
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

    std::string Validate() override;  // negative friction, bounciness outside 0..1

    static float Combine(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB);
};

}  // namespace engine
