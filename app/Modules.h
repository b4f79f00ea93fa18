#pragma once
#include "engine/core/Engine.h"

namespace app {

// Registers every engine and game type with the registry (once per process).
void RegisterAllTypes();
// Installs the per-engine services (scene manager, physics, navigation, input, audio, ...).
void InstallServices(engine::Engine& engine, bool headless);

}  // namespace app
