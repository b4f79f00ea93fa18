/*
 * Registers the navigation types and attaches the navmesh service and the brake zone list to an
 * engine. Registration comes before the service lookup, so a repeated call registers again but
 * adds no second service or hook.
 */
#include "engine/navigation/NavigationModule.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/VehicleBrakeZones.h"

namespace engine {

void RegisterNavigationTypes() {
    RegisterCoreTypes();
    RunTypeRegistrars(kNavigationTypes);
}

NavMeshService& InstallNavigation(Engine& engine) {
    RegisterNavigationTypes();
    if (auto* existing = engine.GetService<NavMeshService>()) return *existing;
    NavMeshService& nav = engine.AddService<NavMeshService>(engine);
    engine.AddService<VehicleBrakeZones>();
    // Both hooks hold the service by reference, so it has to outlive them.
    engine.AddHook(FramePhase::SceneLoad, [&nav] { nav.CheckScenes(); }, 100);
    engine.AddHook(FramePhase::Animation, [&nav] { nav.UpdateAgents(Time::deltaTime()); }, -100);
    return nav;
}

}  // namespace engine
