// Path queries on the navmesh: paths, nearest points, rays, moves along the surface; area costs.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshService.h"
#include "internal/NavMeshServiceImpl.h"

namespace engine {

using namespace navigation_detail;

namespace {

// Longest polygon corridor kept. A longer one is cut off before the goal's polygon, so
// CalculatePath reports it as partial.
constexpr int kMaxPathPolys = 4096;
const float kPathExtents[3] = {2.0f, 4.0f, 2.0f};

}  // namespace

// Snaps both ends to the mesh, finds a corridor of polygons between them, then pulls it straight
// into corners. The path is cleared before anything can fail, so a false return never leaves an
// earlier result in it.
bool NavMeshService::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) {
    path.Clear();
    Impl& m = *impl_;
    if (!m.query) return false;
    dtQueryFilter filter;
    m.SetupFilter(filter, areaMask);
    const Vec3 ext(kPathExtents[0], kPathExtents[1], kPathExtents[2]);
    dtPolyRef startRef, endRef;
    float start[3], end[3];
    if (!m.Nearest(from, ext, &filter, startRef, start) || !m.Nearest(to, ext, &filter, endRef, end)) return false;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int n = 0;
    const dtStatus st = m.query->findPath(startRef, endRef, start, end, &filter, polys.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    // findPath also succeeds when the goal can't be reached; the corridor then ends at the polygon
    // nearest to it, so only the last entry tells the two cases apart.
    const bool complete = polys[size_t(n - 1)] == endRef;
    if (!complete) {
        float closest[3];
        if (dtStatusSucceed(m.query->closestPointOnPoly(polys[size_t(n - 1)], end, closest, nullptr)))
            dtVcopy(end, closest);
    }
    // A corridor of n polygons has n - 1 shared edges, each adding at most one corner, plus start
    // and end. With n = 1 that is 2 corners, and there is room for 3.
    const int maxCorners = n + 2;
    std::vector<float> verts(size_t(maxCorners) * 3);
    int ns = 0;
    if (dtStatusFailed(m.query->findStraightPath(start, end, polys.data(), n, verts.data(), nullptr, nullptr, &ns,
                                                 maxCorners, 0)) ||
        ns == 0)
        return false;
    path.corners.reserve(size_t(ns));
    for (int i = 0; i < ns; ++i) path.corners.push_back(m.OnSurface(&verts[size_t(i) * 3]));
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

// Finds the nearest mesh point within maxDistance. The negated test also turns away a NaN
// distance.
bool NavMeshService::SamplePosition(const Vec3& position, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = {};
    Impl& m = *impl_;
    if (!m.query || !(maxDistance > 0)) return false;
    dtQueryFilter filter;
    m.SetupFilter(filter, areaMask);
    dtPolyRef ref;
    float at[3];
    if (!m.Nearest(position, Vec3(maxDistance), &filter, ref, at)) return false;
    const Vec3 p = m.OnSurface(at);
    const float d = glm::length(p - position);
    // The search volume is a box, so its corners reach beyond the radius: with maxDistance 4, an
    // offset of (3, 0, 3) fits the box but is 4.24 away and is refused.
    if (d > maxDistance) return false;
    unsigned char area = 0;
    m.nav->getPolyArea(ref, &area);
    hit.hit = true;
    hit.position = p;
    hit.distance = d;
    hit.area = NavAreaOf(area);
    return true;
}

// Returns true when the way is blocked and false only when the ray reaches `to`. A start off the
// mesh or a failed ray also counts as blocked, with hit left at its reset values.
bool NavMeshService::Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit, int areaMask) {
    hit = {};
    Impl& m = *impl_;
    dtQueryFilter filter;
    m.SetupFilter(filter, areaMask);
    dtPolyRef ref;
    float start[3], end[3];
    if (!m.Nearest(from, Vec3(kPathExtents[0], kPathExtents[1], kPathExtents[2]), &filter, ref, start)) return true;
    ToF(to, end);
    float t = 0, normal[3];
    int n = 0;
    if (dtStatusFailed(m.query->raycast(ref, start, end, &filter, &t, normal, nullptr, &n, 0))) return true;
    if (t >= 1.0f) return false;  // FLT_MAX: reached `to`
    float at[3];
    // t is the fraction of the way from start to end: from x = 0 to x = 8 with t = 0.25, the hit
    // is at x = 2. The blended height follows the straight line rather than the ground, hence
    // SurfaceY below.
    dtVlerp(at, start, end, t);
    hit.hit = true;
    hit.position = Vec3(at[0], m.SurfaceY(at), at[2]);
    hit.distance = glm::length(hit.position - FromF(start));
    unsigned char area = 0;
    m.nav->getPolyArea(ref, &area);
    hit.area = NavAreaOf(area);
    return true;
}

Vec3 NavMeshService::MoveAlongSurface(const Vec3& from, const Vec3& to, int areaMask) {
    Impl& m = *impl_;
    dtQueryFilter filter;
    m.SetupFilter(filter, areaMask);
    dtPolyRef ref;
    float start[3], end[3], result[3];
    if (!m.Nearest(from, Vec3(kPathExtents[0], kPathExtents[1], kPathExtents[2]), &filter, ref, start)) return from;
    ToF(to, end);
    dtPolyRef visited[16];
    int n = 0;
    if (dtStatusFailed(m.query->moveAlongSurface(ref, start, end, &filter, result, visited, &n, 16)) || n == 0)
        return from;
    // moveAlongSurface doesn't fit the result's height to the mesh, so it is read from the last
    // visited polygon, where the move ended. If that fails, the old height stays.
    float h = result[1];
    if (dtStatusSucceed(m.query->getPolyHeight(visited[n - 1], result, &h))) result[1] = h;
    return m.OnSurface(result);
}

void NavMeshService::SetAreaCost(int area, float cost) {
    Impl& m = *impl_;
    if (area < 0 || area >= NavArea::kCount || area == NavArea::kNotWalkable || !std::isfinite(cost)) {
        Log::Warning("NavMesh.SetAreaCost: no walkable area " + std::to_string(area));
        return;
    }
    // Detour's search estimates the remaining cost from straight distance, so a cost under 1 could
    // make it miss the cheapest path; 0.5 is stored as 1.
    m.areaCost[area] = std::max(1.0f, cost);
    // The crowd holds filters of its own, which must be refilled from their masks. The queries
    // here set up a new filter on each call and pick up the cost by themselves.
    if (m.crowd)
        for (size_t i = 0; i < m.filterMasks.size(); ++i) m.SetupFilter(*m.crowd->getEditableFilter(int(i)), m.filterMasks[i]);
}

float NavMeshService::GetAreaCost(int area) const {
    return area >= 0 && area < NavArea::kCount ? impl_->areaCost[area] : 1.0f;
}

}  // namespace engine
