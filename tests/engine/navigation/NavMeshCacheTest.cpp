/*
 * Checks that baked navmeshes are stored on disk and found again by a key made from geometry and
 * settings. Each test gets its own empty directory, so whether a bake came from the cache depends
 * only on what that test did before. The tests bake, then bake again after changing the input,
 * damaging the file or blocking the directory, and read fromCache and the log to see which way the
 * bake went. In each case the cache may only cost time: the bake itself still has to succeed. The
 * last test checks the tile validator directly on altered bytes.
 */
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "NavTestWorld.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshCache.h"

namespace navtest {
namespace {
namespace fs = std::filesystem;

class NavMeshCaching : public World {
protected:
    // The process id and test name keep tests that run at the same time apart. Leftovers under the
    // same name are removed first, because an old file would turn an expected fresh bake into a
    // cache hit.
    NavMeshCaching() {
        dir = fs::temp_directory_path() / ("qv-navcache-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        NavMesh::SetCacheDirectory(dir);
    }
    ~NavMeshCaching() override { fs::remove_all(dir); }
    size_t CacheFiles() const {
        size_t n = 0;
        // The iterator throws if the directory does not exist, so call this only after a bake has
        // written to it.
        for (auto& e : fs::directory_iterator(dir)) n += e.path().extension() == ".bin";
        return n;
    }
    fs::path dir;
};

TEST_F(NavMeshCaching, ASecondBakeOfTheSameLevelLoadsTheCacheWithoutRebaking) {
    NavMeshPath before;
    NavMeshBakeResult first;
    {
        first = NavMesh::Bake(FloorWithWall(), TestSettings());
        ASSERT_TRUE(first.ok);
        EXPECT_FALSE(first.fromCache);
        ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavArea::kAllAreas, before));
    }
    EXPECT_TRUE(fs::exists(NavMeshCache::FileFor(dir, first.key)));

    // A fresh engine, as on the next start of the game.
    Engine next;
    InstallNavigation(next);
    // Set again after InstallNavigation, so that this bake looks in the directory that the first
    // one filled.
    NavMesh::SetCacheDirectory(dir);
    LogCapture log;
    auto again = NavMesh::Bake(FloorWithWall(), TestSettings());
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.key, first.key);
    EXPECT_EQ(again.polygons, first.polygons);
    // The load message is the only line expected, so any extra output from a real bake would fail
    // here.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[info] navmesh loaded from cache: " + std::to_string(first.tiles) +
                                                    " tiles, " + std::to_string(first.polygons) + " polygons"});
    NavMeshPath after;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavArea::kAllAreas, after));
    ASSERT_EQ(after.corners.size(), before.corners.size());
    // Corners are compared exactly, not within a tolerance: a navmesh loaded from the cache must
    // answer just like the freshly baked one.
    for (size_t i = 0; i < after.corners.size(); ++i) EXPECT_EQ(after.corners[i], before.corners[i]);
}

TEST_F(NavMeshCaching, KeysChangeWithGeometryAreasAndSettingsButNotThreads) {
    const NavGeometry base = FloorWithWall();
    const uint64_t key = NavMeshCache::Key(base, TestSettings());
    struct Case {
        const char* what;
        void (*change)(NavGeometry&, NavMeshBuildSettings&);
        bool sameKey;
    } cases[] = {
        {"a vertex moved 1 mm", [](NavGeometry& g, NavMeshBuildSettings&) { g.vertices[5].x += 0.001f; }, false},
        {"an area changed", [](NavGeometry& g, NavMeshBuildSettings&) { g.areas[0] = 3; }, false},
        {"a triangle added", [](NavGeometry& g, NavMeshBuildSettings&) { g.AppendQuad({30, 0, 30}, {31, 0, 31}); }, false},
        {"agent radius", [](NavGeometry&, NavMeshBuildSettings& s) { s.agentRadius = 0.6f; }, false},
        {"cell size", [](NavGeometry&, NavMeshBuildSettings& s) { s.cellSize = 0.25f; }, false},
        {"max slope", [](NavGeometry&, NavMeshBuildSettings& s) { s.maxSlope = 30; }, false},
        {"thread count", [](NavGeometry&, NavMeshBuildSettings& s) { s.threads = 3; }, true},
    };
    // Each case changes a fresh copy, so one change cannot hide behind another. The thread count
    // must not alter the result of a bake, which is why it may share a key.
    for (const Case& c : cases) {
        NavGeometry g = base;
        NavMeshBuildSettings s = TestSettings();
        c.change(g, s);
        EXPECT_EQ(NavMeshCache::Key(g, s) == key, c.sameKey) << c.what;
    }
    auto changed = NavMeshBuildSettings(TestSettings());
    changed.agentRadius = 0.6f;
    ASSERT_TRUE(NavMesh::Bake(base, TestSettings()).ok);
    EXPECT_FALSE(NavMesh::Bake(base, changed).fromCache);
    // The bake with another radius got a file of its own, so the first one is still there to be
    // found.
    EXPECT_TRUE(NavMesh::Bake(base, TestSettings()).fromCache);
}

TEST_F(NavMeshCaching, ADamagedFileIsBakedAgainWithAWarningAndReplaced) {
    const auto first = NavMesh::Bake(FloorWithWall(), TestSettings());
    const fs::path file = NavMeshCache::FileFor(dir, first.key);
    // Taken while the file is whole. It serves both to place the damage and to check the rewritten
    // file.
    const auto size = fs::file_size(file);
    // Cutting 100 bytes leaves enough of the file to be checked and fail its checksum, while an
    // empty file is already recognised as truncated.
    struct Case {
        const char* what;
        void (*spoil)(const fs::path&, uintmax_t size);
        const char* problem;
    } cases[] = {
        {"one byte flipped",
         [](const fs::path& f, uintmax_t n) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekg(std::streamoff(n / 2));
             char c = 0;
             io.get(c);
             // Reading moved the shared file position on by one, so it has to go back to hit the
             // same byte. A file stream also needs a seek between reading and writing.
             io.seekp(std::streamoff(n / 2));
             // XOR with 0x40 flips one bit, so the byte differs whatever its value was.
             io.put(char(c ^ 0x40));
         },
         "checksum mismatch"},
        {"cut short", [](const fs::path& f, uintmax_t n) { fs::resize_file(f, n - 100); }, "checksum mismatch"},
        {"emptied", [](const fs::path& f, uintmax_t) { fs::resize_file(f, 0); }, "truncated"},
    };
    // The cases share one file and build on each other: each bake must replace the damaged file,
    // or the next case would not start from a whole one.
    for (const Case& c : cases) {
        c.spoil(file, size);
        LogCapture log;
        auto r = NavMesh::Bake(FloorWithWall(), TestSettings());
        ASSERT_TRUE(r.ok) << c.what;
        EXPECT_FALSE(r.fromCache) << c.what;
        EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"navmesh cache " + file.string() +
                                                                         " is damaged (" + c.problem + "); baking again"})
            << c.what;
        EXPECT_EQ(fs::file_size(file), size) << "rewritten whole";
        // The right size does not prove the right content, so the new file also has to load.
        EXPECT_TRUE(NavMesh::Bake(FloorWithWall(), TestSettings()).fromCache) << c.what;
    }
}

TEST_F(NavMeshCaching, KeepsOnlyTheNewestFiles) {
    // Each floor is 1 m larger in half size than the last, so each bake has its own key and writes
    // its own file, three more than are kept.
    for (int i = 0; i < NavMeshCache::kKeep + 3; ++i) {
        NavGeometry g = Floor(5.0f + float(i));
        ASSERT_TRUE(NavMesh::Bake(g, TestSettings()).ok);
    }
    EXPECT_EQ(CacheFiles(), size_t(NavMeshCache::kKeep));
    // This is the floor from the last round, i = kKeep + 2. Finding it in the cache shows that the
    // older files were dropped and not the newest.
    EXPECT_TRUE(NavMesh::Bake(Floor(5.0f + float(NavMeshCache::kKeep + 2)), TestSettings()).fromCache);
}

TEST_F(NavMeshCaching, AnUnwritableDirectoryOnlyCostsTheCache) {
    // The fixture has removed the directory, so its path is free for a plain file, which then
    // stops the cache from creating a directory there.
    const fs::path blocker = dir;
    fs::create_directories(blocker.parent_path());
    { std::ofstream(blocker.string()) << "a file where the directory should be"; }
    LogCapture log;
    auto r = NavMesh::Bake(Floor(), TestSettings());
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(NavMesh::HasData());
    ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    // rfind with position 0 matches only at the start, so the path and reason that follow the
    // prefix are not tied down.
    EXPECT_EQ(log.Texts(LogLevel::Warning)[0].rfind("navmesh cache: cannot write ", 0), 0u);
    fs::remove(blocker);
}

TEST(NavTileCheck, RejectsTilesWhoseIndicesPointOutsideThem) {
    auto built = NavMeshBuilder::Build(FloorWithWall(), TestSettings());
    ASSERT_TRUE(built.ok);
    ASSERT_FALSE(built.data.tiles.empty());
    std::vector<uint8_t> tile = built.data.tiles[0].bytes;
    EXPECT_TRUE(NavTileLooksSound(tile.data(), tile.size()));
    EXPECT_FALSE(NavTileLooksSound(tile.data(), tile.size() - 4)) << "size disagrees with the counts";
    EXPECT_FALSE(NavTileLooksSound(tile.data(), 8)) << "shorter than a header";
    // The first polygon's first vertex index sits right after the header and the vertices.
    int vertCount = 0;
    // Seven 4-byte fields come first, so the vertex count is read at byte 28.
    std::memcpy(&vertCount, tile.data() + 4 * 7, sizeof(int));  // magic, version, x, y, layer, userId, polyCount
    const size_t firstPoly = 100;                                // the header is 100 bytes
    std::vector<uint8_t> bad = tile;
    // A vertex takes 12 bytes, three floats, and the last 4 skip firstLink. With 10 vertices the
    // index would sit at 100 + 120 + 4 = 224.
    const size_t at = firstPoly + size_t(vertCount) * 12 + 4;    // dtPoly: firstLink, then verts[]
    const uint16_t outside = 0xfff0;
    std::memcpy(bad.data() + at, &outside, sizeof(outside));
    // The size still agrees with the counts here, so only a check of the index itself can reject
    // the tile.
    EXPECT_FALSE(NavTileLooksSound(bad.data(), bad.size()));
}

}  // namespace
}  // namespace navtest
