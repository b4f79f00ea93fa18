#pragma once
#include <string_view>

namespace engine {

class Engine;

// Registers Material, Gradient, ParticleSystem, LineRenderer and their enums and records. Idempotent.
void RegisterEffectsTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kEffectsTypes = "Effects";
// Adds the effects service (particle simulation in the late phase) to the engine. Idempotent;
// the components also install it on first use.
void InstallEffects(Engine& engine);

}  // namespace engine
