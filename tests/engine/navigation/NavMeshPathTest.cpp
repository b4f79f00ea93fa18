/*
 * Puts path, sampling, raycast and surface movement queries to small baked floors, without any
 * agents. Expected lengths follow from the geometry, which lets a test tell a detour from a
 * straight line by length alone. Failed queries are checked for what they leave in the caller's
 * path or hit as well, since game code may reuse those objects.
 */
#include "NavTestWorld.h"

namespace navtest {
namespace {

using NavMeshPaths = World;

TEST_F(NavMeshPaths, GoAroundAWallWithCornersOnTheSurface) {
    NavGeometry g;
    g.AppendQuad({-20, 0.05f, -20}, {20, 0.05f, 20});
    g.AppendBox({0, 1.5f, 0}, {1, 3, 30}, NavArea::kNotWalkable);
    Bake(g);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavArea::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -5, 1e-3f);
    EXPECT_NEAR(path.corners.back().x, 5, 1e-3f);
    for (const Vec3& c : path.corners) EXPECT_NEAR(c.y, 0.05f, 1e-4f);
    // Around the end of the wall at z = +-15, widened by the agent radius.
    EXPECT_GT(PathLength(path.corners), 2 * std::sqrt(5.0f * 5 + 15.5f * 15.5f) - 0.5f);
}

TEST_F(NavMeshPaths, ToAnUnreachableTargetArePartialAndEndAtTheNearestReachablePoint) {
    Bake(TwoIslands());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 0, 0}, NavArea::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_NEAR(path.corners.back().x, -5.5f, 0.25f) << "the near island's edge, an agent radius in";
    EXPECT_NEAR(path.corners.back().z, 0.0f, 0.25f);
}

TEST_F(NavMeshPaths, WithAnEndOffTheNavmeshAreInvalid) {
    Bake(Floor());
    // The target is off the floor, then the start, and last the start is above the floor but 50 m
    // too high.
    struct Case {
        Vec3 from, to;
    } cases[] = {{{0, 0, 0}, {100, 0, 0}}, {{100, 0, 0}, {0, 0, 0}}, {{0, 50, 0}, {1, 0, 1}}};
    for (const Case& c : cases) {
        NavMeshPath path;
        // A leftover corner is put in beforehand, so the empty list below shows that a failed
        // query clears old results.
        path.corners.push_back({1, 2, 3});
        EXPECT_FALSE(NavMesh::CalculatePath(c.from, c.to, NavArea::kAllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners.empty());
    }
}

TEST_F(NavMeshPaths, OnlyCrossAreasInTheirMaskAndPreferCheaperAreas) {
    // A floor split by a 4 m strip of area 5 running along z; the strip ends at z = +-10.
    NavGeometry g;
    g.AppendQuad({-20, 0, -20}, {-2, 0, 20});
    g.AppendQuad({2, 0, -20}, {20, 0, 20});
    g.AppendQuad({-2, 0, -10}, {2, 0, 10}, 5);
    g.AppendQuad({-2, 0, -20}, {2, 0, -10});
    g.AppendQuad({-2, 0, 10}, {2, 0, 20});
    Bake(g);
    const Vec3 from{-8, 0, 0}, to{8, 0, 0};
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavArea::kAllAreas, path));
    EXPECT_LT(PathLength(path.corners), 16.5f) << "straight over the strip";
    // Clearing bit 5 forbids the strip. Around its end the way is about 2 * sqrt(6² + 10²) + 4 =
    // 27.3 m, against 16 m straight across.
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, ~(1 << 5), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(PathLength(path.corners), 25.0f) << "around the strip's end";

    // Four metres at cost 10 count as 40, so with other ground at 1 the straight way costs 52 and
    // the detour of about 27 wins.
    NavMesh::SetAreaCost(5, 10);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavArea::kAllAreas, path));
    EXPECT_GT(PathLength(path.corners), 25.0f) << "the detour is cheaper than 4 m at cost 10";
    EXPECT_EQ(NavMesh::GetAreaCost(5), 10.0f);

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1));
    EXPECT_EQ(hit.area, 5);
    // The nearest ground outside the strip is 2 m away, beyond the search distance of 1, so the
    // mask leaves nothing to find.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1, 1 << NavArea::kWalkable));
}

TEST_F(NavMeshPaths, SamplePositionHonoursItsMaximumDistance) {
    Bake(Floor());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 1.5f, 0}, hit, 2));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 3, 0}, hit, 2));
    // The same hit was filled by the successful query above, so the failed one must have reset it.
    EXPECT_FALSE(hit.hit);
}

TEST_F(NavMeshPaths, StraightLinesStopAtWallsOrSlideAlongThem) {
    Bake(FloorWithWall());
    NavMeshHit hit;
    // Raycast returns true when the line is blocked, so false here means a clear way.
    EXPECT_FALSE(NavMesh::Raycast({-5, 0, 0}, {-5, 0, 10}, hit)) << "parallel to the wall";
    EXPECT_FALSE(hit.hit);
    ASSERT_TRUE(NavMesh::Raycast({-5, 0, 0}, {5, 0, 0}, hit));
    EXPECT_TRUE(hit.hit);
    // The wall's face is at x = -0.5 and the agent radius takes off another 0.5, so the ray stops
    // near -1, which is 4 m from its start at -5.
    EXPECT_NEAR(hit.position.x, -1.0f, 0.25f) << "the wall face less an agent radius";
    EXPECT_NEAR(hit.distance, 4.0f, 0.25f);
    // A start off the navmesh also returns true, but with hit.hit false. Callers need both to tell
    // a wall from a bad start.
    EXPECT_TRUE(NavMesh::Raycast({0, 0, 100}, {1, 0, 100}, hit)) << "starts off the navmesh";
    EXPECT_FALSE(hit.hit);

    const Vec3 slid = NavMesh::MoveAlongSurface({-3, 0, 0}, {3, 0, 4});
    EXPECT_NEAR(slid.x, -1.0f, 0.25f) << "held at the wall";
    EXPECT_GT(slid.z, 1.0f) << "but slid along it";
    EXPECT_NEAR(slid.y, 0.0f, 1e-4f);
    // With no surface under the start there is nothing to move along, so the start comes back
    // unchanged.
    EXPECT_EQ(NavMesh::MoveAlongSurface({0, 0, 100}, {1, 0, 100}), Vec3(0, 0, 100));
}

}  // namespace
}  // namespace navtest
