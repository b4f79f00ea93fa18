/*
 * Checks a surface's friction and bounce values, merges the values of two touching surfaces into
 * one, and describes the asset's fields to the type registry through a registrar filed under
 * kPhysicsTypes.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {

// Returns the first problem found, friction before bounciness, or an empty string. The negated
// comparisons also reject NaN.
std::string PhysicsMaterial::Validate() {
    char buf[96];
    if (!(dynamicFriction >= 0) || !(staticFriction >= 0)) {
        std::snprintf(buf, sizeof buf, "friction must not be negative (dynamic %.2f, static %.2f)", double(dynamicFriction),
                      double(staticFriction));
        return buf;
    }
    if (!(bounciness >= 0 && bounciness <= 1)) {
        std::snprintf(buf, sizeof buf, "bounciness %.2f is outside 0..1", double(bounciness));
        return buf;
    }
    return {};
}

// std::max picks the later enumerator, so swapping the surfaces changes nothing: 0.6 with Average
// against 1.0 with Maximum gives 1.0, not 0.8.
float PhysicsMaterial::Combine(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB) {
    switch (std::max(modeA, modeB)) {
        case PhysicsMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicsMaterialCombine::Minimum: return std::min(a, b);
        case PhysicsMaterialCombine::Multiply: return a * b;
        case PhysicsMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

namespace {
const TypeRegistrar registrar(kPhysicsTypes, "PhysicsMaterial", [](TypeRegistry& r) {
    // These numbers must match the enum's declaration order, which Combine compares.
    r.Enum<PhysicsMaterialCombine>("PhysicsMaterialCombine",
                                   {{"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3}});
    r.Asset<PhysicsMaterial>("PhysicsMaterial")
        .Field("dynamicFriction", &PhysicsMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicsMaterial::staticFriction)
        .Field("bounciness", &PhysicsMaterial::bounciness)
        .Field("frictionCombine", &PhysicsMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicsMaterial::bounceCombine);
});
}  // namespace

}  // namespace engine
