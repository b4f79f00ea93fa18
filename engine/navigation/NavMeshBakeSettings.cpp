/*
 * Tells the navigation service that bake settings have changed, and registers the component's
 * fields with reflection.
 */
#include "engine/navigation/NavMeshBakeSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavigationModule.h"

namespace engine {

void NavMeshBakeSettings::Changed() {
    // Tested first so that Engine::Current() is reached only when an engine exists; without one,
    // or without the service, the change is dropped.
    if (!Engine::HasCurrent()) return;
    if (auto* nav = Engine::Current().GetService<NavMeshService>()) nav->BakeSettingsChanged();
}

namespace {
const TypeRegistrar registrar(kNavigationTypes, "NavMeshBakeSettings", [](TypeRegistry& r) {
    r.Component<NavMeshBakeSettings>("NavMeshBakeSettings")
        .Field("settings", &NavMeshBakeSettings::settings)
        .Field("layerMask", &NavMeshBakeSettings::layerMask)
        .Field("bakeOnLoad", &NavMeshBakeSettings::bakeOnLoad);
});
}  // namespace

}  // namespace engine
