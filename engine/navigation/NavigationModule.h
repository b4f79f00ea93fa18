#pragma once
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

class NavMeshService;

// Registers NavMeshAgent, NavMeshModifier, NavMeshBakeSettings, the NavMeshSettings asset,
// VehicleAIDriver and VehicleBrakeZone. Safe to call more than once.
void RegisterNavigationTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kNavigationTypes = "Navigation";

// Adds the navmesh service to the engine with two frame hooks: after scene loads (order 100)
// it bakes again when the loaded scenes changed and one of them has a NavMeshBakeSettings; in
// FramePhase::Animation at order -100 (after Update and routines, before animators) the crowd
// of agents moves. Returns the existing service when called again.
NavMeshService& InstallNavigation(Engine& engine);

}  // namespace engine
