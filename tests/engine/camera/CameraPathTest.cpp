/*
 * Measures a waypoint path and lets a cart run along it under engine frames. Positions are
 * distances along the path; an open path stops the cart at its length, a looped one wraps it.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraModule.h"
#include "engine/camera/CameraPath.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

TEST(CameraPath, ACartTravelsAtItsSpeedAndStopsAtTheEnd) {
    Engine engine;
    RegisterCameraTypes();
    GameObject* track = engine.CreateGameObject("Track");
    track->transform()->setPosition({0, 0, 10});
    auto* path = track->AddComponent<CameraPath>();
    // Waypoints are local to the track. Distance 15 is 5 into the second leg, local (5, 0, 10),
    // and the track's offset makes z 20.
    path->waypoints = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    EXPECT_FLOAT_EQ(path->PathLength(), 20.0f);
    Vec3 mid = path->EvaluatePosition(15);
    EXPECT_NEAR(mid.x, 5.0f, 1e-4f);
    EXPECT_NEAR(mid.z, 20.0f, 1e-4f);

    auto* cart = engine.CreateGameObject("Cart")->AddComponent<CameraPathCart>();
    cart->m_Path.Reset(path);
    cart->m_Speed = 6;
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60);  // 2 s: 12 m
    EXPECT_NEAR(cart->m_Position, 12.0f, 1e-3f);
    EXPECT_NEAR(cart->transform()->position().x, 2.0f, 1e-3f);
    for (int i = 0; i < 300; ++i) engine.Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(cart->m_Position, 20.0f) << "an open path clamps at its length";

    // Looping adds the closing leg from (10, 0, 10) back to the start, sqrt(200) long.
    path->looped = true;
    EXPECT_NEAR(path->PathLength(), 20.0f + std::sqrt(200.0f), 1e-3f);
    cart->SetCartPosition(path->PathLength() + 1);
    EXPECT_NEAR(cart->m_Position, 1.0f, 1e-3f);
}

}  // namespace
