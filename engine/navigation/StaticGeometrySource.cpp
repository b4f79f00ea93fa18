/*
 * Turns the static collider shapes of the loaded scenes into one triangle soup for the navmesh
 * bake, settling each shape's area first and checking its geometry before it is appended.
 */
#include "engine/navigation/StaticGeometrySource.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshModifier.h"
#include "engine/physics/StaticGeometry.h"

namespace engine {

NavGeometry CollectNavGeometry(Engine& engine, uint32_t layerMask) {
    NavGeometry out;
    for (const StaticShape& shape : CollectStaticShapes(engine, layerMask)) {
        GameObject* go = shape.object.get();
        int area = NavArea::kWalkable;
        // Only the one modifier returned by the lookup counts: if it is inactive or disabled, the
        // shape stays walkable.
        if (go)
            if (auto* m = go->GetComponentInParent<NavMeshModifier>(); m && m->isActiveAndEnabled()) {
                if (m->ignoreFromBuild) continue;
                area = m->area;
            }
        if (area < 0 || area >= NavArea::kCount) {
            Log::Warning("NavMeshModifier on '" + (go ? go->transform()->Path() : std::string("?")) + "': area " +
                         std::to_string(area) + " is not 0..15; treated as walkable");
            area = NavArea::kWalkable;
        }
        // Seven indices fail, since the last triangle would be incomplete. Indices count from this
        // shape's own first vertex, and one bad value drops the whole shape.
        bool sound = shape.indices.size() % 3 == 0;
        for (const Vec3& v : shape.vertices) sound = sound && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        for (int i : shape.indices) sound = sound && i >= 0 && i < int(shape.vertices.size());
        if (!sound) {
            Log::Warning("navmesh bake: collider on '" + (go ? go->transform()->Path() : std::string("?")) +
                         "' has broken geometry; skipped");
            continue;
        }
        out.Append(shape.vertices, shape.indices, area);
    }
    return out;
}

}  // namespace engine
