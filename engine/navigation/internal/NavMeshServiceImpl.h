/*
 * Holds the state behind NavMeshService and the small helpers its parts share. Detour objects are
 * owned through deleters that call Detour's own free functions, and vectors are copied to and from
 * the float triples Detour takes. Queries go through a filter built from an area mask and the
 * current area costs, and resulting points can be put back on the exact input surface. The
 * navmesh, query, crowd and surface sampler describe the same bake, so they have to be replaced
 * together.
 */
#pragma once
// The Detour side of NavMeshService, shared by its parts: the bake and its cache
// (NavMeshService.cpp), the crowd of agents (NavMeshCrowd.cpp) and the path queries
// (NavMeshQueries.cpp). Private to engine/navigation.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/PolyAreas.h"
#include "engine/navigation/SurfaceSampler.h"

namespace engine::navigation_detail {

// Detour objects come from Detour's own allocator, so plain delete must not be used on them.
struct NavDeleter { void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); } };
struct QueryDeleter { void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); } };
struct CrowdDeleter { void operator()(dtCrowd* p) const { dtFreeCrowd(p); } };

inline void ToF(const Vec3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vec3 FromF(const float* p) { return Vec3(p[0], p[1], p[2]); }

}  // namespace engine::navigation_detail

namespace engine {

struct NavMeshService::Impl {
    Engine& engine;
    // Members are destroyed in reverse order, so the crowd and the query go before the navmesh
    // they point into. Keep this declaration order.
    std::unique_ptr<dtNavMesh, navigation_detail::NavDeleter> nav;
    std::unique_ptr<dtNavMeshQuery, navigation_detail::QueryDeleter> query;
    std::unique_ptr<dtCrowd, navigation_detail::CrowdDeleter> crowd;
    int crowdCapacity = 0;
    float crowdRadius = 0;
    std::vector<int> filterMasks;  // crowd filter slot -> area mask
    // Indexed by NavArea number, not by the stored polygon area id, which is one higher.
    float areaCost[NavArea::kCount];
    SurfaceSampler surface;
    NavMeshBuildSettings settings;
    std::filesystem::path cacheDir;
    std::vector<Ref<NavMeshAgent>> agents;
    std::vector<int> sceneHandles;
    bool scenesSeen = false;
    bool autoBaked = false;
    bool warnedNoMesh = false;
    bool warnedFilters = false;
    uint64_t meshEpoch = 1;  // bumped whenever the navmesh is replaced or cleared: polygon refs change meaning

    // The array has no initial values of its own; a cost of 1 makes every area count by plain
    // distance.
    explicit Impl(Engine& e) : engine(e) { std::fill(std::begin(areaCost), std::end(areaCost), 1.0f); }

    // Looks for the real surface near a navmesh point. The window adds up the allowed climb, two
    // voxel heights and the detail mesh error: 0.4, 0.2 and 1.0 would give 1.8 m. With no surface
    // in reach the navmesh height is returned.
    float SurfaceY(const float* p) const {
        const float window = settings.maxClimb + 2 * settings.cellHeight + settings.detailSampleMaxError;
        return surface.HeightNear(p[0], p[2], p[1], window);
    }
    Vec3 OnSurface(const float* p) const { return Vec3(p[0], SurfaceY(p), p[2]); }

    void SetupFilter(dtQueryFilter& f, int mask) const {
        // Detour keeps polygon flags in 16 bits, so higher mask bits are dropped. A polygon passes
        // when it shares at least one bit with the mask.
        f.setIncludeFlags(static_cast<unsigned short>(unsigned(mask) & 0xffffu));
        f.setExcludeFlags(0);
        // Area 3, for example, sets its cost under id 4, while the mask tests it as bit 3. The
        // not-walkable area maps to id 0 and is skipped.
        for (int a = 0; a < NavArea::kCount; ++a)
            if (unsigned char ra = RecastAreaOf(a)) f.setAreaCost(ra, areaCost[a]);
    }

    // Finds the polygon nearest to pos within the half extents ext. Use ref and out only when it
    // returns true.
    bool Nearest(const Vec3& pos, const Vec3& ext, const dtQueryFilter* filter, dtPolyRef& ref, float* out) const {
        float p[3], e[3];
        navigation_detail::ToF(pos, p);
        navigation_detail::ToF(ext, e);
        ref = 0;
        if (!query || dtStatusFailed(query->findNearestPoly(p, e, filter, &ref, out))) return false;
        // Detour also reports success when the box holds no polygon, and leaves the reference at
        // 0.
        return ref != 0;
    }

    // the navmesh (NavMeshService.cpp)
    bool Install(const NavMeshData& data, std::string& error);
    NavMeshBakeResult Bake(const NavGeometry& input, const NavMeshBuildSettings& s);
    void ClearMesh();

    // the crowd (NavMeshCrowd.cpp)
    int FilterSlot(int mask);
    const dtQueryFilter* AgentFilter(const NavMeshAgent& a);
    void DropCrowd();
    float MaxAgentRadius() const;
    void BuildCrowd(int capacity);
    dtCrowdAgentParams ParamsFor(NavMeshAgent& a);
    void SyncParams(NavMeshAgent& a);
    Vec3 PlacementExtents(const NavMeshAgent& a) const;
    bool Place(NavMeshAgent& a, const Vec3& pos);
    bool TryPlace(NavMeshAgent& a);
    void WarnOffMesh(NavMeshAgent& a);
    void Unplace(NavMeshAgent& a);
    bool Request(NavMeshAgent& a, const Vec3& target, bool userRequest);
    void Teleport(NavMeshAgent& a, dtPolyRef ref, const float* at, bool keepVelocity);
    void FollowTransform(NavMeshAgent& a);
    void MoveTo(NavMeshAgent& a, const Vec3& cur);
    float Remaining(NavMeshAgent& a, bool* endVisible = nullptr);
    bool Slide(NavMeshAgent& a, dtCrowdAgent& ag, dtPolyRef ref, const float* at);
    void Arrive(NavMeshAgent& a, dtCrowdAgent& ag, float dt);
    void ReadBack(NavMeshAgent& a, float dt);
    void CompactAgents();
    void Update(float dt);
};

}  // namespace engine
