/*
 * Checks three helper functions: damping towards a value, turning towards a point, and picking the
 * nearest transform.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/core/KelMethods.h"

using namespace engine;
using namespace game;

// No elapsed time leaves the start value and a huge rate reaches the target. Both loops cover one
// second at rate 2; a plain step of rate times time would end near 8.69 and 8.74, well outside the
// tolerance.
TEST(KelMethods, DampMovesAFractionThatDoesNotDependOnFrameRate) {
    EXPECT_FLOAT_EQ(KelMethods::Damp(1.0f, 5.0f, 3.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(KelMethods::Damp(1.0f, 5.0f, 1e6f, 1.0f), 5.0f);
    float a = 0, b = 0;
    for (int i = 0; i < 60; ++i) a = KelMethods::Damp(a, 10.0f, 2.0f, 1.0f / 60);
    for (int i = 0; i < 30; ++i) b = KelMethods::Damp(b, 10.0f, 2.0f, 1.0f / 30);
    EXPECT_NEAR(a, b, 1e-3f);
}

// The target is as high as it is far along x and z, yet up stays vertical and forward has equal x
// and z parts of about 0.707, so the height difference is ignored.
TEST(KelMethods, LookAtTurnsOnlyAboutTheVerticalAxis) {
    Engine engine;
    Transform* t = engine.CreateGameObject("T")->transform();
    KelMethods::LookAt(Vec3(10, 10, 10), t);
    Vec3 up = t->up();
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
    Vec3 f = t->forward();
    EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-4f);
    Quat before = t->rotation();
    KelMethods::LookAt(t->position(), t);  // zero direction keeps the rotation
    EXPECT_NEAR(math::Angle(before, t->rotation()), 0.0f, 1e-3f);
}

// a and b are both 2 away from the origin, so whichever comes first in the list wins. In the last
// call c is both the reference and a candidate, and is returned at distance zero.
TEST(KelMethods, ClosestIsStrictlyNearestAndTheFirstWinsTies) {
    Engine engine;
    auto at = [&](float x) {
        Transform* t = engine.CreateGameObject("X")->transform();
        t->setPosition({x, 0, 0});
        return t;
    };
    Transform *a = at(-2), *b = at(2), *c = at(5);
    EXPECT_EQ(KelMethods::GetClosestTranfrom(std::vector<Transform*>{}, Vec3(0)), nullptr);
    EXPECT_EQ(KelMethods::GetClosestTranfrom({c, a, b}, Vec3(0)), a);
    EXPECT_EQ(KelMethods::GetClosestTranfrom({c, b, a}, Vec3(0)), b);
    EXPECT_EQ(KelMethods::GetClosestTranfrom({a, b, c}, c), c);
}
