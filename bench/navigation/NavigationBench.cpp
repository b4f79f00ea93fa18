// Navigation costs on a generated city, each interleaved with its floor in the same run: the
// crowd step for 100 agents against a bare Detour crowd step on the same navmesh (the same work);
// the bake against Recast's own tiled bake of the same geometry with the same configuration (the
// same work; ours on one thread, and on every thread); a load from the cache against hashing the
// geometry and reading the cache file (an ingredient).
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "bench/common/Interleaved.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavigationModule.h"

using namespace engine;

namespace {

// With these sizes the city is 10 * (30 + 10) + 10 = 410 m square, with 11 streets each way,
// because one runs along both outer edges.
constexpr int kBlocks = 10;          // blocks per side
constexpr float kBlock = 30.0f;      // metres
constexpr float kStreet = 10.0f;     // metres
constexpr int kAgents = 100;

// Streets, kerbed pavements, four buildings per block with walkable roofs, and street furniture.
NavGeometry City() {
    NavGeometry g;
    const float size = kBlocks * (kBlock + kStreet) + kStreet;
    g.AppendQuad({0, 0, 0}, {size, 0, size});
    // The fixed seed makes repeated calls return the same geometry. The cache benchmark depends on
    // stable geometry, since the cache key is a hash of it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> height(8, 30), jitter(-1, 1);
    for (int bx = 0; bx < kBlocks; ++bx)
        for (int bz = 0; bz < kBlocks; ++bz) {
            // Near corner of the block. It runs from 10 m for the first block to 370 m for the
            // last, which ends at 400 m and leaves the final street outside it.
            const float x0 = kStreet + float(bx) * (kBlock + kStreet), z0 = kStreet + float(bz) * (kBlock + kStreet);
            g.AppendBox({x0 + kBlock / 2, 0.075f, z0 + kBlock / 2}, {kBlock, 0.15f, kBlock});  // pavement
            for (int i = 0; i < 4; ++i) {
                // i % 2 and i / 2 lay the four buildings out two by two, centred 8 m and 22 m from
                // the corner. With 1 m of jitter and 11 m sides they cover 1.5 to 14.5 m and 15.5
                // to 28.5 m at the extremes, so they keep at least 1 m apart and stay on the
                // pavement.
                const float cx = x0 + 8 + float(i % 2) * 14 + jitter(rng), cz = z0 + 8 + float(i / 2) * 14 + jitter(rng);
                const float h = height(rng);
                g.AppendBox({cx, 0.15f + h / 2, cz}, {11, h, 11});
            }
            for (int k = 0; k < 6; ++k) {  // lamp posts and benches along the kerb
                g.AppendBox({x0 + 2 + float(k) * 5, 2, z0 + 1}, {0.3f, 4, 0.3f}, NavArea::kNotWalkable);
                g.AppendBox({x0 + 1, 0.6f, z0 + 3 + float(k) * 5}, {0.6f, 0.5f, 2}, NavArea::kNotWalkable);
            }
        }
    return g;
}

NavMeshBuildSettings CitySettings() {
    NavMeshBuildSettings s;  // game defaults: 0.2 m cells, 128-cell tiles
    return s;
}

// One city shared by the benchmarks: built once, kept in a cache directory.
struct Fixture {
    NavGeometry city = City();
    NavMeshBuildSettings settings = CitySettings();
    // The process id keeps two runs at the same time from sharing, or deleting, each other's
    // cache.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv-navbench-" + std::to_string(::getpid()));
    ~Fixture() { std::filesystem::remove_all(dir); }
};
Fixture& Shared() {
    // Built on the first call and destroyed at program exit, which is when the cache directory is
    // removed. Each benchmark calls this during its setup, so generating the city is not part of a
    // measurement.
    static Fixture f;
    return f;
}

Vec3 StreetPoint(std::mt19937& rng) {
    // Both ends are inclusive, so this picks one of the 11 streets. Their centre lines lie at 5,
    // 45, ... 405 m, and the low bit of the next draw decides which axis the street follows.
    std::uniform_int_distribution<int> street(0, kBlocks);
    std::uniform_real_distribution<float> along(5, kBlocks * (kBlock + kStreet));
    const float s = float(street(rng)) * (kBlock + kStreet) + kStreet / 2;
    return (rng() & 1) ? Vec3(s, 0, along(rng)) : Vec3(along(rng), 0, s);
}

// Our crowd: 100 agents walking errands on the navigation service.
struct OurCrowd {
    // The engine must stay declared before nav: members are initialised in declaration order, and
    // the service is installed on this engine.
    Engine engine;
    NavMeshService& nav = InstallNavigation(engine);
    // Same seed as RawCrowd, which also draws all 100 starts before the 100 targets. Both crowds
    // therefore get the same starting points and first destinations, and changing the order of
    // draws in one breaks the match.
    std::mt19937 rng{1};
    std::vector<NavMeshAgent*> agents;
    int frame = 0;
    bool ok = true;
    OurCrowd() {
        // The result is kept in ok, because the constructor has no benchmark state to report a
        // failed bake to. The benchmark checks it.
        ok = nav.Bake(Shared().city, Shared().settings).ok;
        for (int i = 0; i < kAgents; ++i) {
            GameObject* go = engine.CreateGameObject("Agent" + std::to_string(i));
            go->transform()->setPosition(StreetPoint(rng));
            agents.push_back(go->AddComponent<NavMeshAgent>());
        }
        nav.UpdateAgents(1.0f / 60);
        for (auto* a : agents) a->SetDestination(StreetPoint(rng));
        for (int i = 0; i < 120; ++i) nav.UpdateAgents(1.0f / 60);  // paths found, everyone walking
    }
    void Step() {
        nav.UpdateAgents(1.0f / 60);
        // Once per 60 steps, which is one simulated second. pathPending is tested first so that an
        // agent still waiting for its route keeps its errand, whatever its remaining distance
        // reads.
        if (++frame % 60 == 0)  // new errands for whoever arrived, as game code would give them
            for (auto* a : agents)
                if (!a->pathPending() && a->remainingDistance() < 1) a->SetDestination(StreetPoint(rng));
    }
};

// Detour's own crowd for the same 100 agents on the same navmesh, with the same agent parameters.
struct RawCrowd {
    dtNavMesh* mesh = dtAllocNavMesh();
    dtCrowd* crowd = dtAllocCrowd();
    RawCrowd() {
        // The tiles come from the engine's own builder, so the floor differs in the crowd code and
        // not in the navmesh it walks on.
        auto built = NavMeshBuilder::Build(Shared().city, Shared().settings);
        dtNavMeshParams p;
        std::memset(&p, 0, sizeof(p));
        p.orig[0] = built.data.origin.x, p.orig[1] = built.data.origin.y, p.orig[2] = built.data.origin.z;
        p.tileWidth = p.tileHeight = built.data.tileWidth;
        p.maxTiles = built.data.maxTiles;
        p.maxPolys = built.data.maxPolysPerTile;
        mesh->init(&p);
        for (auto& t : built.data.tiles) {
            // DT_TILE_FREE_DATA hands the buffer to the navmesh, which releases it with dtFree. It
            // therefore has to come from dtAlloc, and it has to be a copy, because built is gone
            // when the constructor ends.
            auto* bytes = static_cast<unsigned char*>(dtAlloc(int(t.bytes.size()), DT_ALLOC_PERM));
            std::memcpy(bytes, t.bytes.data(), t.bytes.size());
            mesh->addTile(bytes, int(t.bytes.size()), DT_TILE_FREE_DATA, 0, nullptr);
        }
        // Room for 128 agents, above the 100 added, and a largest agent radius of 1 m, above the
        // 0.5 m used below.
        crowd->init(128, 1.0f, mesh);
        dtObstacleAvoidanceParams op;
        // Starting from a copy of preset 0 keeps the fields not set here at Detour's values. The
        // result goes into slot 3, the one obstacleAvoidanceType selects below.
        std::memcpy(&op, crowd->getObstacleAvoidanceParams(0), sizeof(op));
        op.velBias = 0.5f, op.horizTime = 1.0f, op.adaptiveDivs = 7, op.adaptiveRings = 3, op.adaptiveDepth = 3;
        crowd->setObstacleAvoidanceParams(3, &op);
        std::mt19937 rng(1);
        // Half-sizes of the search box: a polygon is looked for within 2 m sideways and 4 m up or
        // down of the point.
        const float ext[3] = {2, 4, 2};
        auto nearest = [&](const Vec3& v, dtPolyRef& ref, float* out) {
            const float q[3] = {v.x, v.y, v.z};
            crowd->getNavMeshQuery()->findNearestPoly(q, ext, crowd->getFilter(0), &ref, out);
        };
        dtCrowdAgentParams ap;
        std::memset(&ap, 0, sizeof(ap));
        ap.radius = 0.5f, ap.height = 2, ap.maxAcceleration = 8, ap.maxSpeed = 3.5f;
        ap.collisionQueryRange = 6, ap.pathOptimizationRange = 15, ap.separationWeight = 2;
        // The separation weight and the avoidance preset count only while their flags are set
        // here.
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
        ap.obstacleAvoidanceType = 3;
        for (int i = 0; i < kAgents; ++i) {
            dtPolyRef ref;
            float at[3];
            nearest(StreetPoint(rng), ref, at);
            crowd->addAgent(at, &ap);
        }
        // A fresh crowd hands out its slots in order, so agent i is the one added i-th above.
        for (int i = 0; i < kAgents; ++i) {
            dtPolyRef ref;
            float at[3];
            nearest(StreetPoint(rng), ref, at);
            crowd->requestMoveTarget(i, ref, at);
        }
        for (int i = 0; i < 120; ++i) crowd->update(1.0f / 60, nullptr);
    }
    ~RawCrowd() {
        // The crowd goes first, as its queries point into the navmesh.
        dtFreeCrowd(crowd);
        dtFreeNavMesh(mesh);
    }
    void Step() { crowd->update(1.0f / 60, nullptr); }
};

void BM_CrowdUpdate100Agents_FloorRawDetourCrowd(benchmark::State& state) {
    Log::SetStdout(false);
    RawCrowd raw;
    OurCrowd ours;
    if (!ours.ok) state.SkipWithError("bake failed");
    // The floor is passed first and ours second. Both crowds were baked and warmed up in their
    // constructors, outside the timed calls. 1e3 turns nanoseconds into the microseconds of the
    // counter.
    bench::Interleaved(state, 4, "us_per_step", 1e3, [&] { raw.Step(); }, [&] { ours.Step(); });
    Log::SetStdout(true);
}
BENCHMARK(BM_CrowdUpdate100Agents_FloorRawDetourCrowd)->Unit(benchmark::kMicrosecond);

// Recast's own tiled bake on one thread: the same configuration as the engine's builder (cell
// sizes, agent, regions, contours, detail mesh, Detour tile data), each tile rasterising the
// triangles whose footprint overlaps it and its border.
class RecastTiledBake {
public:
    // Only a reference to the geometry is kept, so it must outlive this object. It also needs at
    // least one vertex, since the bounds are read from the address of the first.
    explicit RecastTiledBake(const NavGeometry& g, const NavMeshBuildSettings& s) : g_(g) {
        std::memset(&cfg_, 0, sizeof(cfg_));
        cfg_.cs = s.cellSize;
        cfg_.ch = s.cellHeight;
        cfg_.walkableSlopeAngle = s.maxSlope;
        // Recast wants these in whole cells. Height and radius round up and climb rounds down, so
        // rounding never lets an agent through where it would not fit: a 0.5 m radius on 0.2 m
        // cells becomes 3 cells.
        cfg_.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
        cfg_.walkableClimb = int(std::floor(s.maxClimb / s.cellHeight));
        cfg_.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
        cfg_.maxEdgeLen = int(12.0f / s.cellSize);
        cfg_.maxSimplificationError = 1.3f;
        // Areas are divided by the area of a cell, not its side: on 0.2 m cells, 20 square metres
        // is about 500 cells.
        cfg_.minRegionArea = int(s.minRegionArea / (s.cellSize * s.cellSize));
        cfg_.mergeRegionArea = int(20.0f / (s.cellSize * s.cellSize));
        cfg_.maxVertsPerPoly = 6;
        cfg_.tileSize = s.tileSize;
        // Each tile is voxelised with a margin, so that erosion and regions near its edge see the
        // neighbouring geometry. A radius of 3 cells gives a border of 6, and a 128-cell tile
        // becomes a field 140 cells wide.
        cfg_.borderSize = cfg_.walkableRadius + 3;
        cfg_.width = cfg_.height = cfg_.tileSize + cfg_.borderSize * 2;
        // Zero turns off height sampling inside polygons. Spacings finer than about one cell end
        // up there.
        cfg_.detailSampleDist = s.detailSampleDistance < 0.9f * s.cellSize ? 0 : s.detailSampleDistance;
        cfg_.detailSampleMaxError = s.detailSampleMaxError;
        agent_ = s;
        rcCalcBounds(&g.vertices[0].x, int(g.vertices.size()), bmin_, bmax_);
        bmax_[1] += s.agentHeight;
        tileWidth_ = float(s.tileSize) * s.cellSize;
        // Rounded up so that a partial strip still gets a tile: 410 m over 25.6 m tiles is 16.02,
        // hence 17 columns. A flat extent of zero still gives one.
        cols_ = std::max(1, int(std::ceil((bmax_[0] - bmin_[0]) / tileWidth_)));
        rows_ = std::max(1, int(std::ceil((bmax_[2] - bmin_[2]) / tileWidth_)));
    }

    // Bakes every tile; returns the polygons made.
    int Bake() {
        int polys = 0;
        const float border = float(cfg_.borderSize) * cfg_.cs;
        // One list of triangle numbers per tile, row by row. It is rebuilt on each call, so
        // sorting the triangles into tiles counts towards the floor's time.
        std::vector<std::vector<int>> bins(size_t(cols_) * size_t(rows_));
        for (size_t t = 0; t < g_.triangleCount(); ++t) {
            float mn[2] = {INFINITY, INFINITY}, mx[2] = {-INFINITY, -INFINITY};
            for (int k = 0; k < 3; ++k) {
                const Vec3& v = g_.vertices[size_t(g_.indices[t * 3 + size_t(k)])];
                mn[0] = std::min(mn[0], v.x), mx[0] = std::max(mx[0], v.x);
                mn[1] = std::min(mn[1], v.z), mx[1] = std::max(mx[1], v.z);
            }
            // The footprint is widened by the border because a tile also voxelises that margin.
            // With 25.6 m tiles and a 1.2 m border, a triangle from x = 26 to 30 goes into columns
            // 0 and 1, though it lies wholly in column 1. Clamping keeps triangles at the city's
            // edge inside the grid.
            const int x0 = std::clamp(int(std::floor((mn[0] - border - bmin_[0]) / tileWidth_)), 0, cols_ - 1);
            const int x1 = std::clamp(int(std::floor((mx[0] + border - bmin_[0]) / tileWidth_)), 0, cols_ - 1);
            const int z0 = std::clamp(int(std::floor((mn[1] - border - bmin_[2]) / tileWidth_)), 0, rows_ - 1);
            const int z1 = std::clamp(int(std::floor((mx[1] + border - bmin_[2]) / tileWidth_)), 0, rows_ - 1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) bins[size_t(z) * size_t(cols_) + size_t(x)].push_back(int(t));
        }
        for (int ty = 0; ty < rows_; ++ty)
            for (int tx = 0; tx < cols_; ++tx) {
                const auto& tris = bins[size_t(ty) * size_t(cols_) + size_t(tx)];
                if (!tris.empty()) polys += Tile(tx, ty, tris);
            }
        return polys;
    }

private:
    int Tile(int tx, int ty, const std::vector<int>& tris) {
        // False switches off Recast's logging and timers, so they add nothing to the floor.
        rcContext ctx(false);
        rcConfig cfg = cfg_;
        const float border = float(cfg.borderSize) * cfg.cs;
        // The tile's square plus the border on each side, which must agree with cfg.width cells.
        // Column 1 spans 24.4 to 52.4 m: 28 m, or 140 cells of 0.2 m.
        cfg.bmin[0] = bmin_[0] + float(tx) * tileWidth_ - border;
        cfg.bmin[1] = bmin_[1];
        cfg.bmin[2] = bmin_[2] + float(ty) * tileWidth_ - border;
        cfg.bmax[0] = bmin_[0] + float(tx + 1) * tileWidth_ + border;
        cfg.bmax[1] = bmax_[1];
        cfg.bmax[2] = bmin_[2] + float(ty + 1) * tileWidth_ + border;
        std::vector<int> local;
        std::vector<unsigned char> areas;
        for (int t : tris) {
            for (int k = 0; k < 3; ++k) local.push_back(g_.indices[size_t(t) * 3 + size_t(k)]);
            const int a = g_.areas[size_t(t)];
            // Recast reserves area 0 for unwalkable ground, so the engine's areas are stored one
            // higher. The polygon flags below undo the shift.
            areas.push_back(a == NavArea::kNotWalkable ? 0 : static_cast<unsigned char>(a + 1));
        }
        const float* verts = &g_.vertices[0].x;
        const int nverts = int(g_.vertices.size()), ntris = int(areas.size());
        // This only clears triangles that are too steep; it leaves the areas assigned above as
        // they are.
        rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, local.data(), ntris, areas.data());
        rcHeightfield* solid = rcAllocHeightfield();
        rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
        rcRasterizeTriangles(&ctx, verts, nverts, local.data(), areas.data(), ntris, *solid, cfg.walkableClimb);
        // This filter can make spans walkable again, while the two after it only take walkability
        // away. Run later, it could restore spans they had rejected.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
        // The compact field holds what the later steps need, so the larger voxel field can go now.
        rcFreeHeightField(solid);
        int polys = 0;
        if (chf->spanCount > 0) {
            // Shrinks the walkable area by the agent's radius, so that an agent's centre may go
            // right up to the edge of the mesh.
            rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
            // rcBuildRegions grows its regions from this distance field, so the field has to be
            // built first.
            rcBuildDistanceField(&ctx, *chf);
            rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            rcContourSet* cset = rcAllocContourSet();
            rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
            rcPolyMesh* pmesh = rcAllocPolyMesh();
            rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
            rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
            rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
            if (pmesh->npolys > 0) {
                // One flag bit per engine area: engine area 3 is stored as 4 and gets bit 3, the
                // value 8. A polygon with area 0 gets no flag.
                for (int i = 0; i < pmesh->npolys; ++i)
                    pmesh->flags[i] = pmesh->areas[i] == 0 ? 0 : static_cast<unsigned short>(1u << (pmesh->areas[i] - 1));
                dtNavMeshCreateParams p;
                std::memset(&p, 0, sizeof(p));
                p.verts = pmesh->verts, p.vertCount = pmesh->nverts;
                p.polys = pmesh->polys, p.polyAreas = pmesh->areas, p.polyFlags = pmesh->flags;
                p.polyCount = pmesh->npolys, p.nvp = pmesh->nvp;
                p.detailMeshes = dmesh->meshes, p.detailVerts = dmesh->verts, p.detailVertsCount = dmesh->nverts;
                p.detailTris = dmesh->tris, p.detailTriCount = dmesh->ntris;
                // Unlike the Recast configuration, Detour takes these in world units, so they come
                // from the settings and not from the rounded cell counts.
                p.walkableHeight = agent_.agentHeight, p.walkableRadius = agent_.agentRadius;
                p.walkableClimb = agent_.maxClimb;
                p.tileX = tx, p.tileY = ty;
                rcVcopy(p.bmin, pmesh->bmin);
                rcVcopy(p.bmax, pmesh->bmax);
                p.cs = cfg.cs, p.ch = cfg.ch;
                p.buildBvTree = true;
                unsigned char* data = nullptr;
                int size = 0;
                // The tile data is made for its cost alone and freed at once. p only borrows the
                // mesh arrays, so they must stay alive until this call returns.
                if (dtCreateNavMeshData(&p, &data, &size)) dtFree(data);
                polys = pmesh->npolys;
            }
            rcFreePolyMeshDetail(dmesh);
            rcFreePolyMesh(pmesh);
            rcFreeContourSet(cset);
        }
        rcFreeCompactHeightfield(chf);
        return polys;
    }

    const NavGeometry& g_;
    NavMeshBuildSettings agent_;
    rcConfig cfg_;
    float bmin_[3], bmax_[3], tileWidth_ = 0;
    int cols_ = 0, rows_ = 0;
};

// The service's cold bake (no cache) with `threads` workers (0: one per hardware thread) against
// Recast's own bake on one thread. With one worker the two do the same work.
void BM_BakeCityCold_FloorRecastTiledBake(benchmark::State& state) {
    Log::SetStdout(false);
    Engine engine;
    NavMeshService& nav = InstallNavigation(engine);
    // A copy, so that the thread count set here does not reach the settings the other benchmarks
    // share.
    NavMeshBuildSettings settings = Shared().settings;
    settings.threads = int(state.range(0));
    RecastTiledBake raw(Shared().city, settings);
    int polys = 0, tiles = 0, rawPolys = 0;
    // The counts kept are those of the last bake on each side, reported after timing so the two
    // meshes can be compared.
    bench::Interleaved(state, 1, "ms_per_bake", 1e6, [&] { rawPolys = raw.Bake(); },
                       [&] {
                           auto r = nav.Bake(Shared().city, settings);
                           polys = r.polygons, tiles = r.tiles;
                       });
    state.counters["tiles"] = tiles;
    state.counters["polygons"] = polys;
    state.counters["floor_polygons"] = rawPolys;
    state.counters["triangles"] = double(Shared().city.triangleCount());
    Log::SetStdout(true);
}
// Iterations fixes the count at four, instead of letting the library repeat whole-city bakes until
// its minimum time is reached.
BENCHMARK(BM_BakeCityCold_FloorRecastTiledBake)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(4);

// A load from the cache against its ingredient: hashing the geometry (the cache key) and reading
// the file.
void BM_BakeCityFromCache_FloorIngredientHashAndRead(benchmark::State& state) {
    Log::SetStdout(false);
    Engine engine;
    NavMeshService& nav = InstallNavigation(engine);
    // Must come before the bake below; otherwise that bake would leave no file for the timed loads
    // and the floor to read.
    nav.SetCacheDirectory(Shared().dir);
    nav.Bake(Shared().city, Shared().settings);  // writes the cache
    const auto file = NavMeshCache::FileFor(Shared().dir, NavMeshCache::Key(Shared().city, Shared().settings));
    // Stays true only if each timed load came from the cache. The bake is the left operand of the
    // && so that it still runs after a miss; the other way round, one miss would skip the
    // remaining loads and time nothing.
    bool cached = true;
    bench::Interleaved(
        state, 1, "ms_per_load", 1e6,
        [&] {
            // The key is computed anew each time because hashing is part of the cost being
            // measured. DoNotOptimize keeps the compiler from dropping the unused results.
            benchmark::DoNotOptimize(NavMeshCache::Key(Shared().city, Shared().settings));
            std::ifstream in(file, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(bytes.data());
        },
        [&] { cached = nav.Bake(Shared().city, Shared().settings).fromCache && cached; });
    if (!cached) state.SkipWithError("not loaded from the cache");
    Log::SetStdout(true);
}
BENCHMARK(BM_BakeCityFromCache_FloorIngredientHashAndRead)->Unit(benchmark::kMillisecond);

}  // namespace
