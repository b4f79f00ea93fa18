/*
 * Tells the navmesh service that bake settings came or went, if an engine and service exist.
 */
#include "engine/navigation/NavMeshBakeSettings.h"

#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshService.h"

namespace engine {

void NavMeshBakeSettings::Changed() {
    if (!Engine::HasCurrent()) return;
    if (auto* nav = Engine::Current().GetService<NavMeshService>()) nav->BakeSettingsChanged();
}

}  // namespace engine
