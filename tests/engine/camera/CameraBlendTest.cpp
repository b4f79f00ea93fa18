/*
 * Checks how a CameraBlendDefinition turns blend progress into the weight of the incoming camera.
 * The gradual styles are held to shared rules and then to sample values, while custom curves and
 * cuts are tested apart. Evaluate takes progress from 0 to 1, not seconds.
 */
#include "engine/camera/CameraBlend.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(CameraBlend, EveryStyleStartsAtZeroEndsAtOneAndNeverFallsBack) {
    for (auto style : {CameraBlendStyle::EaseInOut, CameraBlendStyle::EaseIn, CameraBlendStyle::EaseOut,
                       CameraBlendStyle::HardIn, CameraBlendStyle::HardOut, CameraBlendStyle::Linear}) {
        CameraBlendDefinition b{style, 1.0f, {}};
        SCOPED_TRACE(int(style));
        EXPECT_FLOAT_EQ(b.Evaluate(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(b.Evaluate(1.0f), 1.0f);
        EXPECT_FLOAT_EQ(b.Evaluate(2.0f), 1.0f);
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            float w = b.Evaluate(i / 100.0f);
            // The small slack absorbs float rounding where a curve is nearly flat.
            EXPECT_GE(w, last - 1e-6f);
            last = w;
        }
    }
}

TEST(CameraBlend, StylesDifferInHowFastTheyLeaveAndArrive) {
    // EaseIn fits 2t^2 - t^3: at 0.25 that is 0.125 - 0.015625 = 0.109375. EaseOut mirrors it, so
    // its value at 0.25 is 1 - 0.703125.
    struct Case {
        CameraBlendStyle style;
        float at25;
        float at75;
    };
    const Case cases[] = {
        {CameraBlendStyle::Linear, 0.25f, 0.75f},
        {CameraBlendStyle::EaseInOut, 0.15625f, 0.84375f},  // 3t^2 - 2t^3
        {CameraBlendStyle::EaseIn, 0.109375f, 0.703125f},   // slow start, linear end
        {CameraBlendStyle::EaseOut, 0.296875f, 0.890625f},  // linear start, slow end
        {CameraBlendStyle::HardIn, 0.0625f, 0.5625f},       // t^2
        {CameraBlendStyle::HardOut, 0.4375f, 0.9375f},      // 2t - t^2
    };
    for (const Case& c : cases) {
        // The two-second duration must not change the weights, since 0.25 means a quarter of the
        // blend.
        CameraBlendDefinition b{c.style, 2.0f, {}};
        SCOPED_TRACE(int(c.style));
        EXPECT_NEAR(b.Evaluate(0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(b.Evaluate(0.75f), c.at75, 1e-5f);
    }
}

TEST(CameraBlend, CustomCurvesInterpolateTheirKeysAndCutsAreImmediate) {
    // Progress 0.25 is halfway between the keys 0 and 0.9, and 0.75 halfway between 0.9 and 1.
    CameraBlendDefinition custom{CameraBlendStyle::Custom, 1.0f, {{0, 0}, {0.5f, 0.9f}, {1, 1}}};
    EXPECT_NEAR(custom.Evaluate(0.25f), 0.45f, 1e-5f);
    EXPECT_NEAR(custom.Evaluate(0.75f), 0.95f, 1e-5f);
    // A custom curve without keys acts as linear.
    CameraBlendDefinition empty{CameraBlendStyle::Custom, 1.0f, {}};
    EXPECT_NEAR(empty.Evaluate(0.3f), 0.3f, 1e-6f);

    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_TRUE((CameraBlendDefinition{CameraBlendStyle::Cut, 2.0f, {}}.IsCut()));
    EXPECT_TRUE((CameraBlendDefinition{CameraBlendStyle::Linear, 0.0f, {}}.IsCut()));
    EXPECT_FLOAT_EQ((CameraBlendDefinition{CameraBlendStyle::Cut, 2.0f, {}}.Evaluate(0.0f)), 1.0f);
}
