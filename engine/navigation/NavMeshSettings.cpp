/*
 * Makes the bake settings loadable as an asset by binding each field name to a member inherited
 * from NavMeshBuildSettings. The binding sits in a registrar of the navigation group, so it takes
 * effect when that group is run.
 */
#include "engine/navigation/NavMeshSettings.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/NavigationModule.h"

namespace engine {

namespace {
// Fields NavMeshSettings inherits from the plain settings struct.
template <class M>
M NavMeshSettings::*Own(M NavMeshBuildSettings::*m) {
    // C++ lets a pointer to a base member become a pointer to the same member of the derived
    // class. The asset's field list needs the derived form, and M is deduced separately for each
    // field.
    return static_cast<M NavMeshSettings::*>(m);
}

const TypeRegistrar registrar(kNavigationTypes, "NavMeshSettings", [](TypeRegistry& r) {
    r.Asset<NavMeshSettings>("NavMeshSettings")
        .Field("agentRadius", Own(&NavMeshBuildSettings::agentRadius))
        .Field("agentHeight", Own(&NavMeshBuildSettings::agentHeight))
        .Field("maxClimb", Own(&NavMeshBuildSettings::maxClimb))
        .Field("maxSlope", Own(&NavMeshBuildSettings::maxSlope))
        .Field("cellSize", Own(&NavMeshBuildSettings::cellSize))
        .Field("cellHeight", Own(&NavMeshBuildSettings::cellHeight))
        .Field("tileSize", Own(&NavMeshBuildSettings::tileSize))
        .Field("minRegionArea", Own(&NavMeshBuildSettings::minRegionArea))
        .Field("detailSampleDistance", Own(&NavMeshBuildSettings::detailSampleDistance))
        .Field("detailSampleMaxError", Own(&NavMeshBuildSettings::detailSampleMaxError))
        .Field("threads", Own(&NavMeshBuildSettings::threads));
});
}  // namespace

}  // namespace engine
