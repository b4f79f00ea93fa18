/*
 * Registers NavMeshModifier with the type registry under its own name and exposes its two fields,
 * so reflection can reach them by the strings given here.
 */
#include "engine/navigation/NavMeshModifier.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/NavigationModule.h"

namespace engine {

namespace {
const TypeRegistrar registrar(kNavigationTypes, "NavMeshModifier", [](TypeRegistry& r) {
    r.Component<NavMeshModifier>("NavMeshModifier")
        .Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild)
        .Field("area", &NavMeshModifier::area);
});
}  // namespace

}  // namespace engine
