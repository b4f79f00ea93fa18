/*
 * Bakes small pieces of geometry and checks the resulting navmesh through its queries: surface
 * heights, blocked and steep ground, and paths across tile borders. The remaining tests cover poor
 * input and fall into three outcomes: broken triangles are skipped, geometry with nothing to walk
 * on clears the navmesh, and bad settings are refused so that the previous navmesh stays. Each of
 * these is expected to log exactly one warning.
 */
#include <cmath>

#include "NavTestWorld.h"
#include "engine/core/Log.h"

namespace navtest {
namespace {

using NavMeshBaking = World;

TEST_F(NavMeshBaking, ReportsHeightsOnTheWalkableSurfaceNotTheVoxelAboveIt) {
    NavGeometry g;
    g.AppendQuad({-10, 0.03f, -10}, {10, 0.03f, 10});                                    // flat, off the voxel grid
    g.Append({{-10, 0, 20}, {10, 0, 20}, {10, 3, 40}, {-10, 3, 40}}, {0, 2, 1, 0, 3, 2}, 0);  // ramp rising 3 m over 20 m
    Bake(g);
    struct Case {
        Vec3 query;
        float surfaceY;
    } cases[] = {{{0, 1, 0}, 0.03f}, {{4, 0.5f, -6}, 0.03f}, {{0, 2, 31.3f}, 3 * 11.3f / 20}, {{-3, 1, 25}, 0.75f}};
    // The ramp rises 3 m from z = 20 to z = 40. At z = 31.3 that is 3 * 11.3 / 20 = 1.695, and at
    // z = 25 it is 0.75. The tolerance is far finer than a voxel, so rounded heights would fail.
    for (const Case& c : cases) {
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition(c.query, hit, 3)) << math::ToString(c.query);
        EXPECT_NEAR(hit.position.y, c.surfaceY, 1e-4f) << math::ToString(c.query);
        EXPECT_EQ(hit.area, NavArea::kWalkable);
    }
}

TEST_F(NavMeshBaking, NotWalkableGeometryBlocksAgentsButIsNeverStoodOn) {
    NavGeometry g = Floor();
    g.AppendBox({0, 1, 0}, {4, 2, 4}, NavArea::kNotWalkable);
    Bake(g);
    NavMeshHit hit;
    // The query point lies on the crate's top face, at y = 2, so a walkable top would be the
    // nearest hit at distance 0.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 2, 0}, hit, 5));
    EXPECT_NEAR(hit.position.y, 0.0f, 1e-4f) << "the crate's top is not walkable";
    // The crate reaches 2 m from its centre and the agent radius adds 0.5. The 0.2 taken off is
    // one cell of the test settings, since the border can only be as exact as the grid. The larger
    // of x and z is used because the crate is square.
    EXPECT_GE(std::max(std::fabs(hit.position.x), std::fabs(hit.position.z)), 2.0f + 0.5f - 0.2f)
        << "kept an agent radius from the crate";

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, NavArea::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Two corners would be just the start and the end, a straight line through the crate.
    EXPECT_GT(path.corners.size(), 2u) << "goes around the crate";
}

TEST_F(NavMeshBaking, SlopesSteeperThanMaxSlopeAreNotWalkable) {
    NavGeometry g;
    g.Append({{-5, 0, 0}, {5, 0, 0}, {5, 10, 5}, {-5, 10, 5}}, {0, 2, 1, 0, 3, 2}, 0);  // about 63 degrees
    g.Append({{-5, 0, -10}, {5, 0, -10}, {5, 2, -5}, {-5, 2, -5}}, {0, 2, 1, 0, 3, 2}, 0);  // about 22 degrees
    Bake(g);
    NavMeshHit hit;
    // Both queries sit in the middle of their slope. The search distance of 0.5 keeps the steep
    // one from finding the gentle slope and passing for the wrong reason.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 5, 2.5f}, hit, 0.5f));
    EXPECT_TRUE(NavMesh::SamplePosition({0, 1, -7.5f}, hit, 0.5f));
}

TEST_F(NavMeshBaking, SpansManyTilesWithPathsAcrossTheirBorders) {
    NavMeshBuildSettings s = TestSettings();
    s.tileSize = 16;  // 3.2 m tiles: the 40 m floor is 13 x 13 tiles
    auto r = NavMesh::Bake(FloorWithWall(), s);
    ASSERT_TRUE(r.ok) << r.error;
    // Thirteen by thirteen gives 169 tiles, so more than 100 shows that the floor really was split
    // up.
    EXPECT_GT(r.tiles, 100);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 0, 0}, NavArea::kAllAreas, path));
    // A complete path over 20 m of such small tiles needs the links between neighbouring tiles to
    // work.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(path.corners.back().x, 10.0f, 1e-3f);
}

TEST_F(NavMeshBaking, NoWalkableGeometryLogsOneWarningAndLeavesAgentsOffTheNavmesh) {
    Bake(Floor());
    NavMeshAgent* agent = MakeAgent("Guard", {0, 0, 0});
    Frames(2);
    ASSERT_TRUE(agent->isOnNavMesh());

    LogCapture log;
    NavGeometry g;
    g.AppendBox({0, 1, 0}, {4, 2, 4}, NavArea::kNotWalkable);
    auto r = NavMesh::Bake(g, TestSettings());
    // Having nothing to walk on counts as a successful bake with an empty result. It removes the
    // old navmesh, whereas refused settings leave it in place.
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(NavMesh::HasData());
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
    EXPECT_FALSE(agent->Warp({5, 0, 5}));
    Frames(10);
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, NavArea::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    // The refused agent calls, the ten frames and the failed path query add no warnings of their
    // own, so one cause gives one message.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"navmesh bake: no walkable geometry; agents are not on the navmesh"});
}

TEST_F(NavMeshBaking, SkipsBrokenTrianglesWithOneWarningAndBakesTheRest) {
    NavGeometry g = Floor();
    g.vertices.push_back({NAN, 0, 0});
    // One triangle uses the NaN vertex just added and the other an index past the end. Each
    // triangle takes three indices and one area, so six indices go with two areas.
    g.indices.insert(g.indices.end(), {0, 1, int(g.vertices.size()) - 1, 0, 1, 99});
    g.areas.insert(g.areas.end(), {0, 0});
    LogCapture log;
    auto r = NavMesh::Bake(g, TestSettings());
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(NavMesh::HasData());
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"navmesh bake: 2 triangles with bad indices or non-finite corners skipped"});
}

TEST_F(NavMeshBaking, BadSettingsAreRefusedAndThePreviousNavmeshStays) {
    Bake(Floor());
    // NaN is among the cases because comparisons with it are false, so a plain test for values at
    // or below 0 would let it through.
    struct Case {
        void (*spoil)(NavMeshBuildSettings&);
        const char* warning;
    } cases[] = {
        {[](NavMeshBuildSettings& s) { s.cellSize = 0; }, "navmesh bake: cellSize must be above 0"},
        {[](NavMeshBuildSettings& s) { s.maxSlope = 120; }, "navmesh bake: maxSlope must be between 0 and 90"},
        {[](NavMeshBuildSettings& s) { s.agentHeight = NAN; }, "navmesh bake: agentHeight must be above 0"},
        {[](NavMeshBuildSettings& s) { s.tileSize = 4; }, "navmesh bake: tileSize must be between 16 and 1024"},
    };
    for (const Case& c : cases) {
        NavMeshBuildSettings s = TestSettings();
        c.spoil(s);
        LogCapture log;
        // The refused bake uses other geometry on purpose: if it replaced the navmesh after all,
        // the path would bend around the wall and have more than two corners.
        auto r = NavMesh::Bake(FloorWithWall(), s);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{c.warning});
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 0, 0}, NavArea::kAllAreas, path));
        EXPECT_EQ(path.corners.size(), 2u) << "still the old floor without the wall";
    }
}

TEST_F(NavMeshBaking, TooLargeAnAreaForTheTileGridIsAnErrorNotACrash) {
    NavMeshBuildSettings s = TestSettings();
    s.tileSize = 16;
    s.cellSize = 0.1f;  // 1.6 m tiles over 10 km: millions of tiles
    LogCapture log;
    // With 1.6 m tiles, 10 km is 6250 tiles a side, about 39 million in all. The bake has to
    // report that as an error which names the settings to raise.
    auto r = NavMesh::Bake(Floor(5000), s);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("raise tileSize or cellSize"), std::string::npos) << r.error;
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

}  // namespace
}  // namespace navtest
