/*
 * Checks the geometry that a line renderer builds from its points: strip positions, widths,
 * colours and texture coordinates, along with its length, index checks and listing for drawing. A
 * test makes a line, sets its points and options, and has BuildStrip fill a vertex list for a
 * given camera position. The strip holds two vertices per point, in point order, so point i owns
 * entries 2i and 2i + 1.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/effects/EffectsModule.h"
#include "engine/effects/EffectsWorld.h"
#include "engine/effects/LineRenderer.h"

using namespace engine;

namespace {

class Lines : public ::testing::Test {
protected:
    void SetUp() override { RegisterEffectsTypes(); }
    // The object's name is part of the warning texts expected further down, so changing it here
    // breaks those comparisons.
    LineRenderer* Make() {
        GameObject* go = engine.CreateGameObject("PathLine");
        return go->AddComponent<LineRenderer>();
    }
    Engine engine;
};

}  // namespace

TEST_F(Lines, FlatPathStripLiesOnTheGroundWithItsWidthsAtTheEnds) {
    // A path line as the guide draws it: aligned to the object's Z, the object turned 90° about X.
    LineRenderer* line = Make();
    // The turn makes the object's Z axis vertical, so a strip facing along that axis spreads its
    // width in the ground plane and keeps the points' height of 0.5.
    line->transform()->setEulerAngles({90, 0, 0});
    line->alignment = LineAlignment::TransformZ;
    line->startWidth = 2;
    line->endWidth = 1;
    line->SetPositions({{0, 0.5f, 0}, {0, 0.5f, 10}});
    std::vector<LineVertex> strip;
    line->BuildStrip({0, 100, 0}, strip);
    ASSERT_EQ(strip.size(), 4u);
    for (const LineVertex& v : strip) EXPECT_NEAR(v.position.y, 0.5f, 1e-5f) << "flat on the ground";
    // The distance within a vertex pair is the line's width at that point: 2 at the start and 1 at
    // the end.
    EXPECT_NEAR(glm::length(strip[0].position - strip[1].position), 2.0f, 1e-5f);
    EXPECT_NEAR(glm::length(strip[2].position - strip[3].position), 1.0f, 1e-5f);
}

TEST_F(Lines, ViewAlignedStripFacesTheCamera) {
    LineRenderer* line = Make();
    line->SetPositions({{0, 0, 0}, {10, 0, 0}});
    std::vector<LineVertex> strip;
    line->BuildStrip({5, 0, -10}, strip);  // camera in front, looking along +Z
    ASSERT_EQ(strip.size(), 4u);
    // The line runs along X and the view along Z, so the width must fall on Y. The absolute value
    // leaves open which vertex of the pair is the upper one.
    EXPECT_NEAR(std::abs(strip[0].position.y - strip[1].position.y), 1.0f, 1e-5f);
    EXPECT_NEAR(strip[0].position.z, 0.0f, 1e-5f);
}

TEST_F(Lines, ColourRampRunsAlongTheLengthNotThePointCount) {
    LineRenderer* line = Make();
    line->SetColors({1, 0, 0, 1}, {0, 0, 1, 0.5f});
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    std::vector<LineVertex> strip;
    line->BuildStrip({0, 0, -10}, strip);
    ASSERT_EQ(strip.size(), 6u);
    // Red falls from 1 to 0 over the length, so a quarter of the way gives 1 - 0.25 = 0.75. A ramp
    // by point index would give 0.5 for this middle point.
    EXPECT_NEAR(strip[2].color.r, 0.75f, 1e-5f);  // 1 unit of 4
    EXPECT_NEAR(strip[5].color.a, 0.5f, 1e-5f);
}

TEST_F(Lines, TextureModesLayTheTextureAlongTheLine) {
    LineRenderer* line = Make();
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    // Expected u at the three points, which lie at distances 0, 1 and 4. Stretch divides the
    // distance by the length (1 / 4 = 0.25), Tile uses the distance itself, DistributePerSegment
    // gives both segments an equal share, and RepeatPerSegment adds 1 per segment.
    struct Case {
        LineTextureMode mode;
        float u[3];
    } cases[] = {{LineTextureMode::Stretch, {0, 0.25f, 1}},
                 {LineTextureMode::Tile, {0, 1, 4}},
                 {LineTextureMode::DistributePerSegment, {0, 0.5f, 1}},
                 {LineTextureMode::RepeatPerSegment, {0, 1, 2}}};
    std::vector<LineVertex> strip;
    for (const Case& c : cases) {
        line->textureMode = c.mode;
        // The same list is reused for each mode, so the size check also shows that BuildStrip
        // replaces old contents and does not append.
        line->BuildStrip({0, 0, -10}, strip);
        ASSERT_EQ(strip.size(), 6u);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(strip[size_t(i) * 2].uv.x, c.u[i], 1e-5f) << int(c.mode) << " point " << i;
    }
}

// The two sides measure 3 + 4 = 7. Looping adds the closing side of length 5, which makes 12, and
// one more world position for its end.
TEST_F(Lines, LoopClosesTheLineAndCountsTheClosingSegment) {
    LineRenderer* line = Make();
    line->SetPositions({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    EXPECT_FLOAT_EQ(line->Length(), 7.0f);
    line->loop = true;
    EXPECT_FLOAT_EQ(line->Length(), 12.0f);
    EXPECT_EQ(line->WorldPositions().size(), 4u);
}

TEST_F(Lines, LocalPointsFollowTheObjectWithoutWorldSpace) {
    LineRenderer* line = Make();
    line->useWorldSpace = false;
    line->transform()->setPosition({0, 2, 0});
    line->SetPositions({{1, 0, 0}});
    EXPECT_EQ(line->WorldPositions()[0], Vec3(1, 2, 0));
}

TEST_F(Lines, FewerThanTwoPointsDrawNothing) {
    LineRenderer* line = Make();
    // Starts with a leftover vertex, so an empty result means that BuildStrip clears the list even
    // when there is nothing to draw.
    std::vector<LineVertex> strip{LineVertex{}};
    line->BuildStrip({}, strip);
    EXPECT_TRUE(strip.empty());
    line->SetPositions({{1, 1, 1}});
    line->BuildStrip({}, strip);
    EXPECT_TRUE(strip.empty());
}

TEST_F(Lines, PointIndexOutsideTheLineWarnsAndChangesNothing) {
    LineRenderer* line = Make();
    line->SetPositionCount(2);
    LogCapture log;
    // Index 2 is just past the end of a two-point line, so the write is dropped with a warning.
    // The read at -1 warns too and yields a zero vector.
    line->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(-1), Vec3(0.0f));
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"LineRenderer on 'PathLine': point 2 is outside 0..1",
                                        "LineRenderer on 'PathLine': point -1 is outside 0..1"}));
    EXPECT_EQ(line->positions, (std::vector<Vec3>{Vec3(0.0f), Vec3(0.0f)}));
}

// Listing and removal take effect at once: no frame runs between the change and the query.
TEST_F(Lines, EnabledLinesAreListedForTheRenderer) {
    LineRenderer* line = Make();
    EXPECT_EQ(EffectsWorld::Of(engine).lineRenderers(), std::vector<LineRenderer*>{line});
    line->setEnabled(false);
    EXPECT_TRUE(EffectsWorld::Of(engine).lineRenderers().empty());
}
