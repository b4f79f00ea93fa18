#pragma once
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

// Registers the colliders, Rigidbody, PhysicsMaterial, PhysicsSettings and their enums and
// records with the type registry. Safe to call more than once.
void RegisterPhysicsTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kPhysicsTypes = "Physics";

// Creates the engine's physics world (with default settings; Physics::SetSettings swaps them),
// steps it in every fixed step and delivers contacts after each step. Idempotent.
void InstallPhysics(Engine& engine);

}  // namespace engine
