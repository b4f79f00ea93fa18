/*
 * Registers core types before running the effects registrars, and installs the effects service
 * simply by asking for it.
 */
#include "engine/effects/EffectsModule.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/effects/EffectsWorld.h"

namespace engine {

void RegisterEffectsTypes() {
    RegisterCoreTypes();
    RunTypeRegistrars(kEffectsTypes);
}

void InstallEffects(Engine& engine) { EffectsWorld::Of(engine); }

}  // namespace engine
