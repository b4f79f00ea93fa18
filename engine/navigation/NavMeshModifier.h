#pragma once
#include "engine/core/Component.h"
#include "engine/navigation/NavGeometry.h"

namespace engine {

// Marks how the static colliders of this object and its children enter the navmesh bake.
// The nearest modifier up the hierarchy wins. Colliders without one are walkable (area 0).
//   ignoreFromBuild: true  -> the colliders are left out entirely (no floor, no obstacle)
//   area: 1 ("not walkable") -> they block agents but nothing is walked on them
//   area: 3..15             -> walkable with that area's cost and mask bit
class NavMeshModifier : public Component {
public:
    bool ignoreFromBuild = false;
    int area = NavArea::kWalkable;
};

}  // namespace engine
