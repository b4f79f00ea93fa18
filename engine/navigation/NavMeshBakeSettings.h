#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshSettings.h"

namespace engine {

// A scene that wants a navmesh carries one of these. Whenever the set of loaded scenes changes
// (an environment scene loads additively, a level is replaced), the navmesh is baked again from
// the static colliders on layerMask, using settings (built-in defaults when not set).
class NavMeshBakeSettings : public Component {
public:
    std::shared_ptr<NavMeshSettings> settings;  // null: NavMeshBuildSettings defaults
    int layerMask = -1;                          // collider layers that feed the bake
    bool bakeOnLoad = true;                      // false: only NavMesh::Bake() bakes

    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

    NavMeshBuildSettings buildSettings() const {
        return settings ? static_cast<const NavMeshBuildSettings&>(*settings) : NavMeshBuildSettings{};
    }

private:
    void Changed();
};

}  // namespace engine
