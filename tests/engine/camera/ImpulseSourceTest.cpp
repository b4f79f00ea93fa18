/*
 * Checks camera impulses from source to view. A source emits an impulse, the brain adds it to the
 * shown position while the envelope lasts, and the service drops it afterwards. Distance and the
 * brain's listen flag can each silence it.
 */
#include "engine/camera/ImpulseSource.h"

#include <gtest/gtest.h>

#include "CameraTestKit.h"
#include "engine/camera/CameraService.h"

using namespace engine;
using namespace camtest;

TEST(ImpulseSource, AnImpulseShakesTheBrainsViewAndDecaysToNothing) {
    CameraScene s;
    s.Fixed("Still", {0, 5, 0});
    auto* source = s.engine.CreateGameObject("Shaker")->AddComponent<ImpulseSource>();
    s.Frames(1);
    source->GenerateImpulse();
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        s.Frames(1);
        Vec3 off = s.shown() - Vec3(0, 5, 0);
        EXPECT_NEAR(off.x, 0.0f, 1e-5f);  // along the default velocity (down) only
        EXPECT_NEAR(off.z, 0.0f, 1e-5f);
        largest = std::max(largest, std::abs(off.y));
    }
    EXPECT_GT(largest, 0.3f);
    // 30 + 40 frames is about 1.17 s, longer than the 0.9 s the impulse lasts.
    s.Frames(40);  // past sustain 0.2 s + decay 0.7 s
    ExpectNear(s.shown(), {0, 5, 0}, 1e-6f);
    EXPECT_EQ(CameraService::Of(s.engine).activeImpulses(), 0u);
    EXPECT_EQ(s.brain->output().position, s.brain->transform()->position());
}

TEST(ImpulseSource, ListenersFarAwayOrSwitchedOffFeelNothing) {
    CameraScene s;
    s.Fixed("Still", {0, 0, 0});
    auto* source = s.engine.CreateGameObject("Far")->AddComponent<ImpulseSource>();
    // 500 units is far outside the 10 + 50 within which the impulse fades out.
    source->transform()->setPosition({0, 0, 500});
    source->impactRadius = 10;
    source->dissipationDistance = 50;
    s.Frames(1);
    source->GenerateImpulseWithForce(5);
    s.Frames(5);
    ExpectNear(s.shown(), {0, 0, 0}, 1e-6f);

    // Now the source sits at the camera, so only the switched-off listener can keep the view
    // still.
    source->transform()->setPosition({0, 0, 0});
    s.brain->listenImpulses = false;
    source->GenerateImpulseWithForce(5);
    s.Frames(5);
    ExpectNear(s.shown(), {0, 0, 0}, 1e-6f);
}

TEST(ImpulseSource, TheEnvelopeRisesHoldsAndFalls) {
    CameraImpulse i;
    i.attackTime = 0.1f;
    i.sustainTime = 0.2f;
    i.decayTime = 0.4f;
    EXPECT_FLOAT_EQ(i.Envelope(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(i.Envelope(0.05f), 0.5f);
    EXPECT_FLOAT_EQ(i.Envelope(0.2f), 1.0f);
    // The hold ends at 0.1 + 0.2 = 0.3, so 0.5 is 0.2 into the 0.4 decay: half is left.
    EXPECT_FLOAT_EQ(i.Envelope(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(i.Envelope(0.7f), 0.0f);
}
