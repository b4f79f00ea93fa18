#pragma once
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

// Registers Camera, CameraBrain, VirtualCamera, OrbitCamera, ImpulseSource and their records and
// enums, and the timeline's "Camera" track. Safe to call more than once.
void RegisterCameraTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kCameraTypes = "Camera";
// Adds the camera service (virtual camera list, brains, impulses) and its frame hooks (idempotent;
// the components also install it on first use).
void InstallCamera(Engine& engine);

}  // namespace engine
