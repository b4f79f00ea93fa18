// Escape, the pad's B and Start: the panel shown last steps back first, one panel per press, and
// the HUD's key pauses when the window loses focus.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "game/frontend/BackKey.h"
#include "tests/game/presentation/GameSceneFixture.h"

using namespace engine;
using namespace game;
using game::testing::GameSceneTest;

namespace {

// A HUD whose key opens the pause panel; the pause panel opens settings over it; an end panel
// whose key does nothing.
const char* kPanels = R"(objects:
  - name: Hud
    components:
      - {type: BackKey, Buttons: [Pause], OnFocusLoss: true, OnBack: [Pause.SetActive(true)]}
  - name: Pause
    active: false
    components:
      - {type: BackKey, Buttons: [Cancel, Pause], OnBack: [Pause.SetActive(false)]}
  - name: Settings
    active: false
    components:
      - {type: BackKey, OnBack: [Settings.SetActive(false)]}
  - name: Complete
    active: false
    components:
      - {type: BackKey}
)";

class BackKeyTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        InstallInput(engine);
        Load(kPanels);
        Frames(1);
    }
    void Press(KeyCode key) {
        Input::FeedKey(key, true);
        Frames(1);
        Input::FeedKey(key, false);
        Frames(1);
    }
};

}  // namespace

TEST_F(BackKeyTest, EscapeOpensThePausePanelAndClosesItAgain) {
    Press(KeyCode::Escape);
    EXPECT_TRUE(Shown("Pause")) << "the press that opened it did not also close it";
    Press(KeyCode::Escape);
    EXPECT_FALSE(Shown("Pause")) << "and the press that closed it did not reopen it";
    Press(KeyCode::Escape);
    EXPECT_TRUE(Shown("Pause"));
}

TEST_F(BackKeyTest, ThePanelShownLastStepsBackFirst) {
    Press(KeyCode::Escape);
    Obj("Settings")->SetActive(true);
    Frames(1);
    Press(KeyCode::Escape);
    EXPECT_FALSE(Shown("Settings"));
    EXPECT_TRUE(Shown("Pause")) << "one panel per press";
    Press(KeyCode::Escape);
    EXPECT_FALSE(Shown("Pause"));
}

TEST_F(BackKeyTest, OnlyTheNamedButtonsStepBack) {
    Input::SetVirtualButton("Cancel", true);  // the pad's B runs during play: it does not pause
    Frames(1);
    Input::SetVirtualButton("Cancel", false);
    Frames(1);
    EXPECT_FALSE(Shown("Pause"));
    Input::SetVirtualButton("Pause", true);  // the pad's Start
    Frames(1);
    Input::SetVirtualButton("Pause", false);
    EXPECT_TRUE(Shown("Pause"));
}

TEST_F(BackKeyTest, LosingFocusPausesButDoesNotClose) {
    engine.BroadcastApplicationPause(true);
    EXPECT_TRUE(Shown("Pause"));
    engine.BroadcastApplicationPause(false);
    engine.BroadcastApplicationPause(true);
    EXPECT_TRUE(Shown("Pause")) << "the open pause panel is on top: the HUD's key does nothing";
}

TEST_F(BackKeyTest, AnEndPanelWithAQuietKeyKeepsThePausePanelAway) {
    Obj("Complete")->SetActive(true);
    Frames(1);
    Press(KeyCode::Escape);
    engine.BroadcastApplicationPause(true);
    EXPECT_FALSE(Shown("Pause"));
    EXPECT_TRUE(Shown("Complete"));
}
