/*
 * Checks how clips and curves are sampled between, before and after their keys, how a clip's
 * duration is found and which clips Validate rejects. The clips are built in code, so no content
 * files are read.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "engine/animation/AnimationCurve.h"

using namespace animtest;

TEST(AnimationClip, RotationsSlerpBetweenKeysAndHoldOutsideThem) {
    std::vector<RotationKey> keys = {{0.5f, RotX(0)}, {1.5f, RotX(90)}};
    EXPECT_NEAR(AngleX(AnimationClip::Sample(keys, 0.0f)), 0, 1e-3);   // before the first key
    // A quarter of the way from 0.5 to 1.5, hence a quarter of 90 degrees.
    EXPECT_NEAR(AngleX(AnimationClip::Sample(keys, 0.75f)), 22.5, 1e-2);
    EXPECT_NEAR(AngleX(AnimationClip::Sample(keys, 1.0f)), 45, 1e-2);
    EXPECT_NEAR(AngleX(AnimationClip::Sample(keys, 9.0f)), 90, 1e-2);  // after the last key
    // Without keys the sample has no rotation about X.
    EXPECT_EQ(AngleX(AnimationClip::Sample(std::vector<RotationKey>{}, 1)), 0);
}

TEST(AnimationClip, PositionsLerpBetweenKeys) {
    std::vector<PositionKey> keys = {{0, {0, 0, 0}}, {1, {0, 2, 0}}, {2, {4, 2, 0}}};
    EXPECT_FLOAT_EQ(AnimationClip::Sample(keys, 0.5f).y, 1.0f);
    // Halfway between the second and third keys: x goes from 0 to 4, while y is 2 at both.
    EXPECT_FLOAT_EQ(AnimationClip::Sample(keys, 1.5f).x, 2.0f);
    EXPECT_FLOAT_EQ(AnimationClip::Sample(keys, 1.5f).y, 2.0f);
}

TEST(AnimationClip, DurationComesFromTheLengthOrTheLastKeyOrEvent) {
    auto c = Clip({{"Hips", {{0, RotX(0)}, {0.8f, RotX(10)}}}});
    EXPECT_FLOAT_EQ(c->duration(), 0.8f);
    // The event lies after the last key at 0.8, so it now sets the duration; a length of 2 then
    // overrides both.
    c->events.push_back({1.2f, "Land"});
    EXPECT_FLOAT_EQ(c->duration(), 1.2f);
    c->length = 2;
    EXPECT_FLOAT_EQ(c->duration(), 2.0f);
    // A single-key pose still lasts one frame, so normalised time never divides by zero.
    EXPECT_FLOAT_EQ(Clip({{"Hips", {{0, RotX(5)}}}})->duration(), AnimationClip::kMinLength);
}

TEST(AnimationClip, ValidationRejectsEventsOutsideTheClipAndUnnamedEvents) {
    auto c = Clip({{"Hips", {{0, RotX(0)}, {1, RotX(10)}}}}, 1);
    c->events.push_back({1.5f, "Late"});
    EXPECT_EQ(c->Validate(), "event 'Late' at 1.500000 s is after the clip's length");
    // Replaces the late event, so the missing name is the only fault left to report. The message
    // counts events from 1.
    c->events = {{0.5f, ""}};
    EXPECT_EQ(c->Validate(), "event 1 has no functionName");
    c->events.clear();
    // The same curve twice gives two curves for one bone.
    c->curves.push_back(c->curves[0]);
    EXPECT_EQ(c->Validate(), "bone 'Hips' has two curves");
}

TEST(AnimationCurve, EvaluatesLinearHermiteAndHoldsTheEnds) {
    AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 2);
    EXPECT_NEAR(line.Evaluate(0.25f), 0.5f, 1e-5);
    EXPECT_NEAR(line.Evaluate(-1), 0, 1e-6);
    EXPECT_NEAR(line.Evaluate(3), 2, 1e-6);
    // Flat tangents ease in and out: the middle is the average, a quarter in is below a straight line.
    AnimationCurve ease{{{0, 0, 0, 0}, {1, 1, 0, 0}}};
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5);
    // With flat tangents the Hermite form is 3t^2 - 2t^3, about 0.156 at t = 0.25.
    EXPECT_LT(ease.Evaluate(0.25f), 0.25f);
    EXPECT_EQ(AnimationCurve{}.Evaluate(0.3f), 0.0f);
}
