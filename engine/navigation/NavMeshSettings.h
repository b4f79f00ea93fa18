#pragma once
#include <string>

#include "engine/core/Asset.h"
#include "engine/navigation/NavMeshBuildSettings.h"

namespace engine {

// Designer asset with the bake settings (type: NavMeshSettings), shared by the scenes that
// reference it from a NavMeshBakeSettings. Field names are those of NavMeshBuildSettings.
class NavMeshSettings : public Asset, public NavMeshBuildSettings {
public:
    std::string Validate() override { return NavMeshBuildSettings::Validate(); }
};

}  // namespace engine
