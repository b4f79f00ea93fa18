/*
 * Bakes triangle soup into Detour tiles. Bad triangles are dropped, the bounds of the rest give a
 * grid of square tiles, and each triangle is binned into the tiles it can influence. Worker
 * threads then draw tile numbers from a shared counter and run each filled bin through the Recast
 * steps, from height field to packed tile. Geometry, settings and grid are only read during that
 * time and each tile has its own result slot, so no lock is needed. After the threads join, the
 * slots are gathered in grid order, and one failed tile discards the whole mesh.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/navigation/PolyAreas.h"

namespace engine {
namespace {

// Recast reports failures through its context; keep the first error line.
class BuildContext : public rcContext {
public:
    // Logging stays on because doLog depends on it; only the timers are switched off.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && lastError.empty()) lastError.assign(msg, size_t(std::max(0, len)));
    }
};

// Recast objects come from its own allocator and must go back through the matching rcFree call.
// Held in unique_ptr, they are also released on every early return of a tile build.
struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourDeleter { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshDeleter { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDeleter { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

constexpr float kMaxEdgeLength = 12.0f;     // metres; longer contour edges are split
constexpr float kMaxEdgeError = 1.3f;       // cells of contour simplification
constexpr float kMergeRegionArea = 20.0f;   // square metres; smaller regions merge into neighbours
constexpr int kVertsPerPoly = 6;
// 22 of the 32 bits leaves 10 for the salt, the fewest dtNavMesh::init accepts.
constexpr int kRefBits = 22;                // tile bits + polygon bits Detour allows with 32-bit refs

struct Grid {
    float bmin[3], bmax[3];
    int cols = 0, rows = 0;
    float tileWidth = 0;
};

// Result of one tile. No bytes and no error means nothing walkable was found, which is not a
// failure.
struct TileOut {
    std::vector<uint8_t> bytes;
    int polygons = 0;
    std::string error;
};

// Smallest number of bits whose power of two reaches v: 1 gives 0, 5 gives 3, 8 gives 3. v must
// not exceed 2^31, or the shift would run past the type.
int CeilLog2(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

// Turns one bin of triangles into one packed tile. It keeps references to the geometry, settings
// and grid, so these must outlive it. Build is const and keeps its working data local, which lets
// all workers share one builder.
class TileBuilder {
public:
    TileBuilder(const NavGeometry& g, const NavMeshBuildSettings& s, const Grid& grid, int maxPolys)
        : g_(g), s_(s), grid_(grid), maxPolys_(maxPolys) {
        std::memset(&base_, 0, sizeof(base_));
        base_.cs = s.cellSize;
        base_.ch = s.cellHeight;
        base_.walkableSlopeAngle = s.maxSlope;
        // Metres become whole cells. Height and radius round up so clearance is not less than
        // asked, climb rounds down so steps are not higher: a radius of 0.5 with 0.2 cells is 2.5,
        // so 3 cells.
        base_.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
        base_.walkableClimb = int(std::floor(s.maxClimb / s.cellHeight));
        base_.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
        base_.maxEdgeLen = int(kMaxEdgeLength / s.cellSize);
        base_.maxSimplificationError = kMaxEdgeError;
        // Areas are divided by the area of a cell: 2 square metres with 0.5 m cells is 8 cells.
        base_.minRegionArea = int(s.minRegionArea / (s.cellSize * s.cellSize));
        base_.mergeRegionArea = int(kMergeRegionArea / (s.cellSize * s.cellSize));
        base_.maxVertsPerPoly = kVertsPerPoly;
        base_.tileSize = s.tileSize;
        // Each tile is voxelised with a margin, so that erosion and regions at its edge take the
        // neighbouring geometry into account. With the defaults this is 3 + 3 = 6 cells, and the
        // width is 128 + 12 = 140.
        base_.borderSize = base_.walkableRadius + 3;
        base_.width = base_.tileSize + base_.borderSize * 2;
        base_.height = base_.width;
        // A spacing under 0.9 of a cell becomes 0, which turns height sampling off.
        base_.detailSampleDist = s.detailSampleDistance < 0.9f * s.cellSize ? 0 : s.detailSampleDistance;
        base_.detailSampleMaxError = s.detailSampleMaxError;
    }

    float borderWorld() const { return float(base_.borderSize) * base_.cs; }

    // Builds tile (tx, ty) from the triangles numbered in tris, which must not be empty. Returns
    // bytes, an error, or neither when nothing can be walked on.
    TileOut Build(int tx, int ty, const std::vector<int>& tris) const {
        TileOut out;
        BuildContext ctx;
        rcConfig cfg = base_;
        // The tile's square widened by the border on all four sides. The height range is that of
        // the whole grid, so heights are quantised alike in every tile.
        cfg.bmin[0] = grid_.bmin[0] + float(tx) * grid_.tileWidth - borderWorld();
        cfg.bmin[1] = grid_.bmin[1];
        cfg.bmin[2] = grid_.bmin[2] + float(ty) * grid_.tileWidth - borderWorld();
        cfg.bmax[0] = grid_.bmin[0] + float(tx + 1) * grid_.tileWidth + borderWorld();
        cfg.bmax[1] = grid_.bmax[1];
        cfg.bmax[2] = grid_.bmin[2] + float(ty + 1) * grid_.tileWidth + borderWorld();

        std::vector<int> local;
        std::vector<unsigned char> areas;
        local.reserve(tris.size() * 3);
        areas.reserve(tris.size());
        for (int t : tris) {
            for (int k = 0; k < 3; ++k) local.push_back(g_.indices[size_t(t) * 3 + size_t(k)]);
            areas.push_back(RecastAreaOf(g_.areas[size_t(t)]));
        }
        // Recast reads the vertices as one flat float array, which relies on Vec3 being three
        // packed floats.
        const float* verts = &g_.vertices[0].x;
        const int nverts = int(g_.vertices.size());
        const int ntris = int(areas.size());
        // Too steep triangles lose their area but are still rasterized, so they go on blocking
        // what lies behind or below them.
        rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, local.data(), ntris, areas.data());

        std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            return Fail(out, ctx, "out of memory for the height field");
        if (!rcRasterizeTriangles(&ctx, verts, nverts, local.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
            return Fail(out, ctx, "could not rasterize triangles");
        // Low obstacles within climbing height are made walkable first; the next two filters then
        // remove ledges and spans without headroom, and may take some of these back.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            return Fail(out, ctx, "could not build the compact height field");
        // The compact field replaces the solid one; freeing it now lowers peak memory while
        // several tiles build at once.
        solid.reset();
        // Erosion has to come before the distance field, since the regions grown from that field
        // must already keep the agent's radius from walls.
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(out, ctx, "could not erode");
        if (!rcBuildDistanceField(&ctx, *chf)) return Fail(out, ctx, "could not build the distance field");
        if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return Fail(out, ctx, "could not build regions");

        std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
        if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
            return Fail(out, ctx, "could not build contours");
        if (cset->nconts == 0) return out;  // nothing walkable in this tile

        std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
            return Fail(out, ctx, "could not build polygons");
        std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
        if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
            return Fail(out, ctx, "could not build the detail mesh");
        if (pmesh->npolys == 0) return out;
        // Recast and Detour index vertices with 16 bits and reserve 0xffff as the null index.
        if (pmesh->nverts >= 0xffff) return Fail(out, ctx, "a tile has too many vertices; lower tileSize");
        // maxPolys_ is what the polygon bits of a reference can number; more could not be
        // addressed.
        if (pmesh->npolys > maxPolys_) return Fail(out, ctx, "a tile has too many polygons; lower tileSize");

        // Recast leaves the flags at zero, and Detour's standard filter passes only polygons that
        // share a flag with its include mask.
        for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = PolyFlagsOf(pmesh->areas[i]);

        dtNavMeshCreateParams p;
        // Zeroing also leaves the off-mesh connection fields empty, so none are packed.
        std::memset(&p, 0, sizeof(p));
        p.verts = pmesh->verts;
        p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys;
        p.polyAreas = pmesh->areas;
        p.polyFlags = pmesh->flags;
        p.polyCount = pmesh->npolys;
        p.nvp = pmesh->nvp;
        p.detailMeshes = dmesh->meshes;
        p.detailVerts = dmesh->verts;
        p.detailVertsCount = dmesh->nverts;
        p.detailTris = dmesh->tris;
        p.detailTriCount = dmesh->ntris;
        // Detour wants these three in metres, unlike the cell counts in cfg.
        p.walkableHeight = s_.agentHeight;
        p.walkableRadius = s_.agentRadius;
        p.walkableClimb = s_.maxClimb;
        p.tileX = tx;
        p.tileY = ty;
        p.tileLayer = 0;
        // Bounds come from the polygon mesh, not cfg, because Recast has already taken the border
        // off them.
        rcVcopy(p.bmin, pmesh->bmin);
        rcVcopy(p.bmax, pmesh->bmax);
        p.cs = cfg.cs;
        p.ch = cfg.ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &data, &size)) return Fail(out, ctx, "could not pack the tile");
        out.bytes.assign(data, data + size);
        // Detour allocated the buffer, so it is copied out and returned through dtFree.
        dtFree(data);
        out.polygons = pmesh->npolys;
        return out;
    }

private:
    // Joins the failed step with Recast's first error line, if it logged one, in brackets.
    static TileOut& Fail(TileOut& out, const BuildContext& ctx, const char* what) {
        out.error = ctx.lastError.empty() ? std::string(what) : std::string(what) + " (" + ctx.lastError + ")";
        return out;
    }
    const NavGeometry& g_;
    const NavMeshBuildSettings& s_;
    const Grid& grid_;
    int maxPolys_;
    rcConfig base_;
};

}  // namespace

NavMeshBuilder::Result NavMeshBuilder::Build(const NavGeometry& g, const NavMeshBuildSettings& s) {
    Result r;
    if (std::string e = s.Validate(); !e.empty()) {
        r.error = e;
        return r;
    }
    // Usable triangles, and whether any of them can be walked on at all.
    const int nverts = int(g.vertices.size());
    auto finite = [](const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
    std::vector<int> usable;
    bool anyWalkable = false;
    // Triangles beyond the end of areas are skipped too, as they have no area to use.
    for (size_t t = 0; t < g.triangleCount() && t < g.areas.size(); ++t) {
        const int* i = &g.indices[t * 3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) ok = ok && i[k] >= 0 && i[k] < nverts && finite(g.vertices[size_t(i[k])]);
        if (!ok) continue;
        usable.push_back(int(t));
        // Unwalkable triangles stay in usable because they still act as obstacles; they just
        // cannot justify a bake alone.
        anyWalkable = anyWalkable || g.areas[t] != NavArea::kNotWalkable;
    }
    r.ok = true;
    // Success with empty data: a level without walkable ground is not an error. Past this point
    // usable holds at least one triangle, so the bounds below become finite.
    if (!anyWalkable) return r;

    Grid grid;
    for (int k = 0; k < 3; ++k) {
        grid.bmin[k] = INFINITY;
        grid.bmax[k] = -INFINITY;
    }
    for (int t : usable)
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = g.vertices[size_t(g.indices[size_t(t) * 3 + size_t(k)])];
            for (int a = 0; a < 3; ++a) {
                grid.bmin[a] = std::min(grid.bmin[a], v[a]);
                grid.bmax[a] = std::max(grid.bmax[a], v[a]);
            }
        }
    grid.bmax[1] += s.agentHeight;  // room above the highest floor
    grid.tileWidth = float(s.tileSize) * s.cellSize;
    // At least one tile each way, even for geometry with no extent. At a tile width of 25.6 m, a
    // 30 m level needs 2 columns.
    grid.cols = std::max(1, int(std::ceil((grid.bmax[0] - grid.bmin[0]) / grid.tileWidth)));
    grid.rows = std::max(1, int(std::ceil((grid.bmax[2] - grid.bmin[2]) / grid.tileWidth)));
    const long tileCount = long(grid.cols) * long(grid.rows);
    const int tileBits = CeilLog2(unsigned(std::min<long>(tileCount, 1L << 30)));
    // Tiles and polygons share the reference bits, so more tiles leave fewer polygons for each:
    // 100 tiles take 7 bits and leave 15, or 32768 polygons per tile. Fewer than 8 polygon bits,
    // meaning more than 16384 tiles, is refused before the bins are allocated.
    const int polyBits = kRefBits - tileBits;
    if (polyBits < 8) {
        r.ok = false;
        r.error = "the navmesh needs " + std::to_string(tileCount) + " tiles, more than fit; raise tileSize or cellSize";
        return r;
    }

    TileBuilder builder(g, s, grid, 1 << polyBits);
    // Bin triangles into every tile their footprint (plus the tile border) overlaps.
    std::vector<std::vector<int>> bins(static_cast<size_t>(tileCount));
    const float border = builder.borderWorld();
    for (int t : usable) {
        float mn[2] = {INFINITY, INFINITY}, mx[2] = {-INFINITY, -INFINITY};
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = g.vertices[size_t(g.indices[size_t(t) * 3 + size_t(k)])];
            mn[0] = std::min(mn[0], v.x), mx[0] = std::max(mx[0], v.x);
            mn[1] = std::min(mn[1], v.z), mx[1] = std::max(mx[1], v.z);
        }
        // The border puts a triangle into neighbours it does not touch: with origin 0, width 25.6
        // and border 1.2, one from x = 20 to 25 reaches 26.2 and so falls in columns 0 and 1.
        // Clamping keeps triangles at the outer edge inside the grid.
        const int x0 = std::clamp(int(std::floor((mn[0] - border - grid.bmin[0]) / grid.tileWidth)), 0, grid.cols - 1);
        const int x1 = std::clamp(int(std::floor((mx[0] + border - grid.bmin[0]) / grid.tileWidth)), 0, grid.cols - 1);
        const int z0 = std::clamp(int(std::floor((mn[1] - border - grid.bmin[2]) / grid.tileWidth)), 0, grid.rows - 1);
        const int z1 = std::clamp(int(std::floor((mx[1] + border - grid.bmin[2]) / grid.tileWidth)), 0, grid.rows - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) bins[size_t(z) * size_t(grid.cols) + size_t(x)].push_back(t);
    }

    // Sized before any thread starts, so workers write to separate slots and the vector never
    // moves.
    std::vector<TileOut> outs(bins.size());
    std::atomic<size_t> next{0};
    std::atomic<int> built{0};
    auto work = [&] {
        // The atomic increment hands each tile number to one worker only; fast workers simply take
        // more tiles.
        for (size_t i = next++; i < bins.size(); i = next++) {
            if (bins[i].empty()) continue;
            ++built;
            // Tile numbers run row by row: with 5 columns, 7 is column 2, row 1.
            outs[i] = builder.Build(int(i % size_t(grid.cols)), int(i / size_t(grid.cols)), bins[i]);
        }
    };
    // hardware_concurrency() may return 0 when unknown, hence the minimum of one.
    size_t threads = s.threads > 0 ? size_t(s.threads) : std::max(1u, std::thread::hardware_concurrency());
    threads = std::min(threads, bins.size());
#ifdef QV_SINGLE_THREAD
    threads = 1;  // no threads to start (the browser page); the tiles build in order here
#endif
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread runs work() as well; the joins must finish before
    // outs is read.
    for (size_t i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    r.tilesBuilt = built;

    r.data.origin = Vec3(grid.bmin[0], grid.bmin[1], grid.bmin[2]);
    r.data.tileWidth = grid.tileWidth;
    // Limits are rounded up to the powers of two the bits can hold, so 100 tiles give 128.
    r.data.maxTiles = 1 << tileBits;
    r.data.maxPolysPerTile = 1 << polyBits;
    // Going in grid order makes the tile order, and which error is reported, independent of thread
    // timing.
    for (size_t i = 0; i < outs.size(); ++i) {
        if (!outs[i].error.empty()) {
            r.ok = false;
            r.error = "tile " + std::to_string(i % size_t(grid.cols)) + "," + std::to_string(i / size_t(grid.cols)) +
                      ": " + outs[i].error;
            // Drops tiles already gathered, so a failed result carries no partial mesh.
            r.data = {};
            return r;
        }
        if (outs[i].bytes.empty()) continue;
        r.data.polygonCount += outs[i].polygons;
        r.data.tiles.push_back({int(i % size_t(grid.cols)), int(i / size_t(grid.cols)), std::move(outs[i].bytes)});
    }
    return r;
}

}  // namespace engine
