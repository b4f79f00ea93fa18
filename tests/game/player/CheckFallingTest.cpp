/*
 * Plays a small scene in which a cart rides down a straight path and a watcher switches a flag on,
 * then counts frames to show when the watcher fires, that it does so once, and that a watcher
 * given no cart stays idle.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraModule.h"
#include "engine/content/Content.h"
#include "game/GameModule.h"
#include "game/player/CheckFalling.h"

using namespace engine;
using namespace game;

namespace {

// A 30 m fall path; the cart travels 10 m/s; the watch reveals a flag 10 m before the end.
const char* kCartScene = R"(
objects:
  - name: Path
    components:
      - type: CameraPath
        waypoints: [[0, 0, 0], [0, -30, 0]]
  - name: Cart
    components:
      - type: CameraPathCart
        m_Path: Path
        m_Speed: 10
  - name: Watch
    components:
      - type: CheckFalling
        GirlFall: Cart
        OnFall:
          - Flag.SetActive(true)
  - name: Idle
    components:
      - type: CheckFalling
  - name: Flag
    active: false
)";

TEST(CheckFalling, FiresOnceTenMetresBeforeThePathEndsAndNeverWithoutACart) {
    RegisterGameTypes();
    RegisterCameraTypes();
    Engine engine;
    Scene* s = Content::LoadSceneFromString(engine, kCartScene, "Fall", "fall.yaml");
    // Roots keep the order of the scene text: 2 is the watcher, 3 the one with no cart, 4 the
    // flag.
    GameObject* flag = s->roots()[4];
    auto* watch = s->roots()[2]->GetComponent<CheckFalling>();
    auto* idle = s->roots()[3]->GetComponent<CheckFalling>();
    for (int i = 0; i < 110; ++i) engine.Frame(1.0f / 60);  // 18.3 m travelled
    EXPECT_FALSE(flag->activeSelf());
    for (int i = 0; i < 15; ++i) engine.Frame(1.0f / 60);  // past 20 m
    EXPECT_TRUE(flag->activeSelf());
    EXPECT_TRUE(watch->fell());
    // Switching the flag off by hand makes a second firing visible; 120 more frames at 10 m/s
    // would be another 20 m, past the path's end.
    flag->SetActive(false);
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60);
    EXPECT_FALSE(flag->activeSelf()) << "it fires only once";
    EXPECT_FALSE(idle->fell());
}

}  // namespace
