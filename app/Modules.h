#pragma once
#include "engine/core/Engine.h"

namespace app {

// Registers every engine and game type with the registry (once per process).
void RegisterAllTypes();
// Installs the per-engine services (scene manager, physics, navigation, input, audio, ...).
// headlessAudio: a headless run opens the audio device too, its mix in lockstep with the frames.
void InstallServices(engine::Engine& engine, bool headless, bool headlessAudio = false);

}  // namespace app
