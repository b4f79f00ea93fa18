#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMeshBuildSettings.h"

namespace engine {

enum class NavMeshPathStatus {
    PathComplete,  // reaches the requested end
    PathPartial,   // ends at the reachable point closest to the requested end
    PathInvalid,   // no path (an end is off the navmesh, or there is no navmesh)
};

// A path over the navmesh: the straight-line corners from start to end, on the walkable surface.
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vec3> corners;
    void Clear() {
        status = NavMeshPathStatus::PathInvalid;
        corners.clear();
    }
};

// The nearest navmesh point to a query.
struct NavMeshHit {
    bool hit = false;
    Vec3 position{0.0f};
    float distance = 0;  // metres from the query point
    int area = 0;        // NavArea of the polygon found
};

struct NavMeshBakeResult {
    bool ok = false;         // false: the previous navmesh stays and error says why
    bool fromCache = false;  // loaded from the cache file instead of voxelised
    int tiles = 0;
    int polygons = 0;
    uint64_t key = 0;        // cache key of the geometry and settings
    std::string error;
};

// The current engine's navmesh (InstallNavigation must have run).
class NavMesh {
public:
    // Bakes the static colliders of the loaded scenes, with the settings of the first enabled
    // NavMeshBakeSettings (defaults when there is none).
    static NavMeshBakeResult Bake();
    // Bakes given triangles (tools, tests, generated levels).
    static NavMeshBakeResult Bake(const NavGeometry& geometry, const NavMeshBuildSettings& settings = {});
    static void Clear();
    static bool HasData();  // a navmesh with at least one polygon is in place

    // Where baked navmeshes are cached; empty (the default) bakes every time.
    static void SetCacheDirectory(const std::filesystem::path& dir);

    // Path from `from` to `to` over the areas in areaMask. True when a complete or partial path
    // was found; path.status tells which.
    static bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);
    // Nearest navmesh point within maxDistance of position.
    static bool SamplePosition(const Vec3& position, NavMeshHit& hit, float maxDistance,
                               int areaMask = NavArea::kAllAreas);

    // Walks the straight line from `from` to `to` over the navmesh. True when something stops it
    // first (a wall, the navmesh edge, an area outside the mask); hit is where. True and no hit
    // when `from` is off the navmesh.
    static bool Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit, int areaMask = NavArea::kAllAreas);

    // Where a walker going straight from `from` toward `to` ends up: sliding along walls and the
    // navmesh edge, on the walkable surface. `from` itself when it is off the navmesh.
    static Vec3 MoveAlongSurface(const Vec3& from, const Vec3& to, int areaMask = NavArea::kAllAreas);

    // Cost multiplier of walking over an area (default 1, at least 1).
    static void SetAreaCost(int area, float cost);
    static float GetAreaCost(int area);
};

}  // namespace engine
