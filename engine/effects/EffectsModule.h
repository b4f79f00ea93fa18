#pragma once

namespace engine {

class Engine;

// Registers Material, Gradient, ParticleSystem, LineRenderer and their enums and records. Idempotent.
void RegisterEffectsTypes();
// Adds the effects service (particle simulation in the late phase) to the engine. Idempotent;
// the components also install it on first use.
void InstallEffects(Engine& engine);

}  // namespace engine
