// One engine's navmesh: baking it from the loaded scenes' static geometry (or loading it from
// the cache), and baking again when the scenes change. The crowd is in NavMeshCrowd.cpp, path
// queries in NavMeshQueries.cpp.
#include "engine/navigation/NavMeshService.h"

#include <cassert>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshBakeSettings.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/StaticGeometrySource.h"
#include "internal/NavMeshServiceImpl.h"

namespace engine {

using namespace navigation_detail;

namespace {

// Size of the search node pool. A search that runs out of nodes ends with a partial path.
constexpr int kQueryNodes = 8192;
constexpr int kInitialCrowd = 64;

}  // namespace

// Builds the new mesh and its query on the side and swaps them in only once everything has
// succeeded, so a failure leaves the current navmesh and crowd untouched.
bool NavMeshService::Impl::Install(const NavMeshData& data, std::string& error) {
    std::unique_ptr<dtNavMesh, NavDeleter> mesh(dtAllocNavMesh());
    dtNavMeshParams p;
    std::memset(&p, 0, sizeof(p));
    ToF(data.origin, p.orig);
    p.tileWidth = p.tileHeight = data.tileWidth;
    p.maxTiles = data.maxTiles;
    p.maxPolys = data.maxPolysPerTile;
    if (!mesh || dtStatusFailed(mesh->init(&p))) {
        error = "the navmesh grid is invalid";
        return false;
    }
    for (auto& t : data.tiles) {
        // The mesh will release this block with Detour's own allocator, so it must come from
        // dtAlloc. The copy also leaves data intact for the caller to save to the cache.
        auto* bytes = static_cast<unsigned char*>(dtAlloc(int(t.bytes.size()), DT_ALLOC_PERM));
        if (!bytes) {
            error = "out of memory";
            return false;
        }
        std::memcpy(bytes, t.bytes.data(), t.bytes.size());
        if (dtStatusFailed(mesh->addTile(bytes, int(t.bytes.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            // DT_TILE_FREE_DATA hands the block to the mesh only when addTile succeeds; after a
            // rejection it is still ours to free.
            dtFree(bytes);
            error = "tile " + std::to_string(t.x) + "," + std::to_string(t.y) + " was rejected";
            return false;
        }
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> q(dtAllocNavMeshQuery());
    if (!q || dtStatusFailed(q->init(mesh.get(), kQueryNodes))) {
        error = "out of memory for path queries";
        return false;
    }
    // The crowd works on the old mesh, so it has to go before that mesh is replaced. Bake builds a
    // new one afterwards.
    DropCrowd();
    nav = std::move(mesh);
    ++meshEpoch;
    query = std::move(q);
    return true;
}

// Validates the settings, drops bad triangles, then tries the cache before building. On an error
// the previous navmesh stays in use; a build that yields no tiles is a success that clears it.
NavMeshBakeResult NavMeshService::Impl::Bake(const NavGeometry& input, const NavMeshBuildSettings& s) {
    NavMeshBakeResult r;
    if (std::string e = s.Validate(); !e.empty()) {
        r.error = e;
        Log::Warning("navmesh bake: " + e);
        return r;
    }
    // Three indices make a triangle, so 12 indices need 4 areas.
    assert(input.areas.size() * 3 == input.indices.size() && "one area per triangle");
    NavGeometry cleaned;
    const NavGeometry* g = &input;
    if (input.CountInvalid() > 0) {
        cleaned = input;
        const size_t dropped = cleaned.RemoveInvalid();
        Log::Warning("navmesh bake: " + std::to_string(dropped) +
                     " triangles with bad indices or non-finite corners skipped");
        g = &cleaned;
    }
    // The key is taken after cleaning, so it describes the triangles the builder really gets.
    r.key = NavMeshCache::Key(*g, s);
    NavMeshData data;
    std::string err;
    if (!cacheDir.empty()) {
        const auto file = NavMeshCache::FileFor(cacheDir, r.key).string();
        auto c = NavMeshCache::Load(cacheDir, r.key);
        // A file can load and still be refused by Detour. It is then treated as damaged, so the
        // code below bakes afresh and saves under the same key.
        if (c.status == NavMeshCache::Status::Loaded && !Install(c.data, err)) {
            c.status = NavMeshCache::Status::Damaged;
            c.problem = err;
        }
        if (c.status == NavMeshCache::Status::Loaded) {
            r.fromCache = true;
            data = std::move(c.data);
        } else if (c.status == NavMeshCache::Status::Damaged) {
            Log::Warning("navmesh cache " + file + " is damaged (" + c.problem + "); baking again");
        }
    }
    if (!r.fromCache) {
        auto b = NavMeshBuilder::Build(*g, s);
        if (!b.ok) {
            r.error = b.error;
            Log::Warning("navmesh bake failed: " + b.error);
            return r;
        }
        data = std::move(b.data);
        if (data.empty()) {
            ClearMesh();
            settings = s;
            r.ok = true;
            Log::Warning("navmesh bake: no walkable geometry; agents are not on the navmesh");
            warnedNoMesh = true;
            return r;
        }
        if (!Install(data, err)) {
            r.error = err;
            Log::Warning("navmesh bake failed: " + err);
            return r;
        }
        // The navmesh is already installed here, so a failed save costs only a warning and the
        // next bake can't use the cache.
        if (!cacheDir.empty() && !NavMeshCache::Save(cacheDir, r.key, data, &err))
            Log::Warning("navmesh cache: " + err);
    }
    settings = s;
    // The surface is rebuilt from the input triangles even after a cache hit, since the cached
    // data holds only the navmesh tiles.
    surface.Build(*g, s.maxSlope);
    warnedNoMesh = false;
    r.ok = true;
    r.tiles = int(data.tiles.size());
    r.polygons = data.polygonCount;
    Log::Info("navmesh " + std::string(r.fromCache ? "loaded from cache" : "baked") + ": " + std::to_string(r.tiles) +
              (r.tiles == 1 ? " tile, " : " tiles, ") + std::to_string(r.polygons) + " polygons");
    // Install dropped the crowd. Its capacity is carried over if it had grown: 256 stays 256,
    // while anything under 64 becomes 64.
    BuildCrowd(std::max(kInitialCrowd, crowdCapacity));
    return r;
}

// Goes from dependents to owner: the crowd and the query both use the mesh, so they are released
// before it.
void NavMeshService::Impl::ClearMesh() {
    DropCrowd();
    query.reset();
    nav.reset();
    ++meshEpoch;
    surface.Clear();
}

NavMeshService::NavMeshService(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
// Defined here because destroying impl_ needs the complete Impl, which the header only declares.
NavMeshService::~NavMeshService() = default;

NavMeshBakeResult NavMeshService::BakeScenes() { return BakeLoadedScenes(false); }

// Takes settings and layer mask from the first active bake setting found, or the defaults with a
// mask of -1, which has every bit set. bakeOnLoad plays no part here; CheckScenes tests it.
NavMeshBakeResult NavMeshService::BakeLoadedScenes(bool automatic) {
    NavMeshBuildSettings s;
    int mask = -1;
    for (auto* b : impl_->engine.FindObjectsOfType<NavMeshBakeSettings>())
        if (b->isActiveAndEnabled()) {
            s = b->buildSettings();
            mask = b->layerMask;
            break;
        }
    NavGeometry g = CollectNavGeometry(impl_->engine, uint32_t(mask));
    if (automatic && g.empty()) {
        // The scene that wants a navmesh is up but its environment is not loaded yet.
        impl_->ClearMesh();
        NavMeshBakeResult r;
        r.ok = true;
        return r;
    }
    return impl_->Bake(g, s);
}

NavMeshBakeResult NavMeshService::Bake(const NavGeometry& g, const NavMeshBuildSettings& s) { return impl_->Bake(g, s); }

// The scene handles already seen are kept, so CheckScenes doesn't bring the navmesh back until the
// scenes or a bake setting change.
void NavMeshService::Clear() {
    impl_->ClearMesh();
    impl_->autoBaked = false;
}

bool NavMeshService::HasData() const { return impl_->nav != nullptr; }

void NavMeshService::SetCacheDirectory(const std::filesystem::path& dir) { impl_->cacheDir = dir; }
const std::filesystem::path& NavMeshService::cacheDirectory() const { return impl_->cacheDir; }

// Cheap when nothing changed: it compares the handles of the loaded scenes, in order, with those
// of the last check.
void NavMeshService::CheckScenes() {
    Impl& m = *impl_;
    std::vector<int> handles;
    for (Scene* s : m.engine.loadedScenes()) handles.push_back(s->handle());
    if (m.scenesSeen && handles == m.sceneHandles && !bakeSettingsChanged_) return;
    // Cleared and recorded before baking, so a bake that fails isn't tried again on each check.
    bakeSettingsChanged_ = false;
    m.scenesSeen = true;
    m.sceneHandles = handles;
    bool wanted = false;
    for (auto* b : m.engine.FindObjectsOfType<NavMeshBakeSettings>())
        if (b->isActiveAndEnabled() && b->bakeOnLoad) wanted = true;
    if (wanted) {
        BakeLoadedScenes(true);
        m.autoBaked = true;
    } else if (m.autoBaked) {
        m.ClearMesh();  // the scene that asked for the navmesh is gone
        m.autoBaked = false;
    }
}

}  // namespace engine
