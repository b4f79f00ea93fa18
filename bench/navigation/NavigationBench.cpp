// Navigation costs on a generated city: the crowd step for 100 agents against a bare Detour crowd
// step on the same navmesh (the floor), and the bake cold, from the cache, and the plain read of
// the cache file (the floor of a cached load).
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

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

// A seeded generator lays out one square city, which a shared fixture keeps for all the benchmarks
// along with the build settings and a temporary cache directory. The two crowd cases build a
// navmesh from it, place agents and goals drawn from equal random seeds, walk them for two seconds
// and then time single steps. The bake cases time whole bakes through the service, first without
// setting a cache directory and then with one. The last case repeats only the hashing and file
// reading, creating the cache file first if it is absent.
constexpr int kBlocks = 10;          // blocks per side
constexpr float kBlock = 30.0f;      // metres
constexpr float kStreet = 10.0f;     // metres
constexpr int kAgents = 100;

// Streets, kerbed pavements, four buildings per block with walkable roofs, and street furniture.
NavGeometry City() {
    NavGeometry g;
    // Ten blocks have eleven streets around and between them: 10 * 40 + 10 = 410 m per side.
    const float size = kBlocks * (kBlock + kStreet) + kStreet;
    g.AppendQuad({0, 0, 0}, {size, 0, size});
    // The fixed seed makes every call return the same city, provided the order of the random draws
    // below stays as it is.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> height(8, 30), jitter(-1, 1);
    for (int bx = 0; bx < kBlocks; ++bx)
        for (int bz = 0; bz < kBlocks; ++bz) {
            // Block 0 starts at 10 and block 9 at 370; the latter ends at 400, leaving the last
            // street up to 410.
            const float x0 = kStreet + float(bx) * (kBlock + kStreet), z0 = kStreet + float(bz) * (kBlock + kStreet);
            g.AppendBox({x0 + kBlock / 2, 0.075f, z0 + kBlock / 2}, {kBlock, 0.15f, kBlock});  // pavement
            for (int i = 0; i < 4; ++i) {
                // Centres lie 8 or 22 m into the block, give or take 1 m. With 11 m sides the
                // footprints stay within 1.5 to 14.5 and 15.5 to 28.5, so buildings never overlap
                // or leave the pavement.
                const float cx = x0 + 8 + float(i % 2) * 14 + jitter(rng), cz = z0 + 8 + float(i / 2) * 14 + jitter(rng);
                const float h = height(rng);
                g.AppendBox({cx, 0.15f + h / 2, cz}, {11, h, 11});
            }
            for (int k = 0; k < 6; ++k) {  // lamp posts and benches along the kerb
                // Lamp posts reach only 1.15 m into the block and benches 1.3 m, short of the
                // nearest possible wall at 1.5 m.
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
    // The process id keeps simultaneous runs from sharing, and then deleting, each other's cache.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv-navbench-" + std::to_string(::getpid()));
    ~Fixture() { std::filesystem::remove_all(dir); }
};
Fixture& Shared() {
    static Fixture f;
    return f;
}

Vec3 StreetPoint(std::mt19937& rng) {
    std::uniform_int_distribution<int> street(0, kBlocks);
    std::uniform_real_distribution<float> along(5, kBlocks * (kBlock + kStreet));
    // Street centres are 40 m apart starting at 5: index 3 gives 125, midway between the blocks
    // that end at 120 and start at 130. A random bit then decides whether the street runs along z
    // or x.
    const float s = float(street(rng)) * (kBlock + kStreet) + kStreet / 2;
    return (rng() & 1) ? Vec3(s, 0, along(rng)) : Vec3(along(rng), 0, s);
}

void BM_CrowdUpdate100Agents(benchmark::State& state) {
    Log::SetStdout(false);
    Engine engine;
    NavMeshService& nav = InstallNavigation(engine);
    if (!nav.Bake(Shared().city, Shared().settings).ok) state.SkipWithError("bake failed");
    // The raw Detour benchmark uses the same seed and also draws all starts before all
    // destinations, so both crowds begin with the same errands. Changing the draws in one place
    // breaks that match.
    std::mt19937 rng(1);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        GameObject* go = engine.CreateGameObject("Agent" + std::to_string(i));
        // The position is set before the agent component is added, so the agent never exists at
        // the default position.
        go->transform()->setPosition(StreetPoint(rng));
        agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    nav.UpdateAgents(1.0f / 60);
    for (auto* a : agents) a->SetDestination(StreetPoint(rng));
    for (int i = 0; i < 120; ++i) nav.UpdateAgents(1.0f / 60);  // paths found, everyone walking
    int frame = 0;
    for (auto _ : state) {
        nav.UpdateAgents(1.0f / 60);
        // This check runs inside the timing, but only on every 60th step. Agents whose path is
        // still pending are passed over, so a request in progress is not replaced.
        if (++frame % 60 == 0)  // new errands for whoever arrived, as game code would give them
            for (auto* a : agents)
                if (!a->pathPending() && a->remainingDistance() < 1) a->SetDestination(StreetPoint(rng));
    }
    Log::SetStdout(true);
}
BENCHMARK(BM_CrowdUpdate100Agents)->Unit(benchmark::kMicrosecond);

// The floor: Detour's own crowd step for the same 100 agents on the same navmesh.
void BM_FloorRawDetourCrowd100Agents(benchmark::State& state) {
    auto built = NavMeshBuilder::Build(Shared().city, Shared().settings);
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshParams p;
    // Clears the whole struct first, so that any field not assigned below is zero.
    std::memset(&p, 0, sizeof(p));
    p.orig[0] = built.data.origin.x, p.orig[1] = built.data.origin.y, p.orig[2] = built.data.origin.z;
    p.tileWidth = p.tileHeight = built.data.tileWidth;
    p.maxTiles = built.data.maxTiles;
    p.maxPolys = built.data.maxPolysPerTile;
    mesh->init(&p);
    for (auto& t : built.data.tiles) {
        // DT_TILE_FREE_DATA hands the buffer to the mesh, which releases it with Detour's own
        // allocator. The bytes are therefore copied into dtAlloc memory; passing the vector's
        // storage would free it twice.
        auto* bytes = static_cast<unsigned char*>(dtAlloc(int(t.bytes.size()), DT_ALLOC_PERM));
        std::memcpy(bytes, t.bytes.data(), t.bytes.size());
        mesh->addTile(bytes, int(t.bytes.size()), DT_TILE_FREE_DATA, 0, nullptr);
    }
    dtCrowd* crowd = dtAllocCrowd();
    // Room for 128 agents covers the 100 added, and the 1.0 m radius limit covers their 0.5 m.
    crowd->init(128, 1.0f, mesh);
    dtObstacleAvoidanceParams op;
    // Profile 0 serves as a template: its copy is adjusted and stored in slot 3, which the agents
    // select through obstacleAvoidanceType.
    std::memcpy(&op, crowd->getObstacleAvoidanceParams(0), sizeof(op));
    op.velBias = 0.5f, op.horizTime = 1.0f, op.adaptiveDivs = 7, op.adaptiveRings = 3, op.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(3, &op);
    std::mt19937 rng(1);
    // Half extents, so the search box around a point is 4 m wide and deep and 8 m high.
    const float ext[3] = {2, 4, 2};
    auto nearest = [&](const Vec3& v, dtPolyRef& ref, float* out) {
        const float q[3] = {v.x, v.y, v.z};
        // Using the crowd's own query and filter yields polygon references that its agents can be
        // given directly.
        crowd->getNavMeshQuery()->findNearestPoly(q, ext, crowd->getFilter(0), &ref, out);
    };
    dtCrowdAgentParams ap;
    std::memset(&ap, 0, sizeof(ap));
    ap.radius = 0.5f, ap.height = 2, ap.maxAcceleration = 8, ap.maxSpeed = 3.5f;
    ap.collisionQueryRange = 6, ap.pathOptimizationRange = 15, ap.separationWeight = 2;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                     DT_CROWD_OBSTACLE_AVOIDANCE;
    ap.obstacleAvoidanceType = 3;
    for (int i = 0; i < kAgents; ++i) {
        dtPolyRef ref;
        float at[3];
        nearest(StreetPoint(rng), ref, at);
        crowd->addAgent(at, &ap);
    }
    for (int i = 0; i < kAgents; ++i) {
        dtPolyRef ref;
        float at[3];
        nearest(StreetPoint(rng), ref, at);
        // A new crowd fills its slots in order, so the loop index is also the agent's index.
        crowd->requestMoveTarget(i, ref, at);
    }
    // The same two-second warm-up as in the service benchmark, so path requests are not
    // concentrated in the timed steps.
    for (int i = 0; i < 120; ++i) crowd->update(1.0f / 60, nullptr);
    for (auto _ : state) crowd->update(1.0f / 60, nullptr);
    // The crowd's queries point into the mesh, so the crowd goes first.
    dtFreeCrowd(crowd);
    dtFreeNavMesh(mesh);
}
BENCHMARK(BM_FloorRawDetourCrowd100Agents)->Unit(benchmark::kMicrosecond);

void BM_BakeCityCold(benchmark::State& state) {
    Log::SetStdout(false);
    Engine engine;
    NavMeshService& nav = InstallNavigation(engine);
    int polys = 0, tiles = 0;
    for (auto _ : state) {
        auto r = nav.Bake(Shared().city, Shared().settings);
        // Overwritten on each pass; the counters show the last bake.
        polys = r.polygons, tiles = r.tiles;
    }
    state.counters["tiles"] = tiles;
    state.counters["polygons"] = polys;
    state.counters["triangles"] = double(Shared().city.triangleCount());
    Log::SetStdout(true);
}
// A fixed count of five bounds the run time, since each pass is a complete bake.
BENCHMARK(BM_BakeCityCold)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BakeCityFromCache(benchmark::State& state) {
    Log::SetStdout(false);
    Engine engine;
    NavMeshService& nav = InstallNavigation(engine);
    nav.SetCacheDirectory(Shared().dir);
    nav.Bake(Shared().city, Shared().settings);  // writes the cache
    bool cached = true;
    // Bake stands to the left of && so that it still runs on each pass after cached has turned
    // false; swapping the operands would skip the work being timed. One miss is enough to mark the
    // whole run as failed.
    for (auto _ : state) cached = nav.Bake(Shared().city, Shared().settings).fromCache && cached;
    if (!cached) state.SkipWithError("not loaded from the cache");
    Log::SetStdout(true);
}
BENCHMARK(BM_BakeCityFromCache)->Unit(benchmark::kMillisecond);

// The floor of a cached load: hashing the geometry (the cache key) and reading the file.
void BM_FloorHashAndReadCacheFile(benchmark::State& state) {
    // The key comes from the shared city and settings, so a file left by the cached bake benchmark
    // is found and reused. When this benchmark runs alone, the block below creates it.
    const uint64_t key = NavMeshCache::Key(Shared().city, Shared().settings);
    const auto file = NavMeshCache::FileFor(Shared().dir, key);
    if (!std::filesystem::exists(file)) {
        // This engine is needed only for the bake and is destroyed before timing starts.
        Engine engine;
        InstallNavigation(engine).SetCacheDirectory(Shared().dir);
        NavMesh::Bake(Shared().city, Shared().settings);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(NavMeshCache::Key(Shared().city, Shared().settings));
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses stop this from being parsed as a function declaration. Stream
        // buffer iterators copy raw bytes without skipping whitespace.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_FloorHashAndReadCacheFile)->Unit(benchmark::kMillisecond);

}  // namespace
