/*
 * Fades a canvas group's alpha through the fade component and a separate dip caller, stepping the
 * engine by hand. SetUp loads a small scene and runs one frame before it looks up the fader, then
 * adds a listener that counts ended fades. That count lets a test tell a finished fade from a
 * cancelled one or from a dip.
 */
#include "game/presentation/Fading.h"

#include "engine/ui/CanvasGroup.h"
#include "game/presentation/FadeCall.h"
#include "tests/game/presentation/GameSceneFixture.h"

using namespace engine;
using namespace game;
using game::testing::GameSceneTest;

namespace {

const char* kFader = R"(
objects:
  - name: Fader
    components:
      - type: Fading
        InitFromGameManager: false
        Fader: Cover
  - name: Cover
    components:
      - type: CanvasGroup
        alpha: 0
  - name: Dip
    components:
      - type: FadeCall
        Speed: 2
)";

class FadingTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Load(kFader);
        Frames(1);
        fading = Fading::Instance();
        ASSERT_NE(fading, nullptr);
        cover = Get<ui::CanvasGroup>("Cover");
        fading->OnFadeEnd.AddListener([this] { ++ends; });
    }
    Fading* fading = nullptr;
    ui::CanvasGroup* cover = nullptr;
    int ends = 0;
};

}  // namespace

TEST_F(FadingTest, AFastFadeInCoversWithinHalfASecondThenFreesInputAndEnds) {
    fading->DoFading(FadingMode::FadeIn, 2, 0);
    EXPECT_TRUE(cover->blocksRaycasts);
    EXPECT_EQ(cover->alpha, 0.0f);
    // Speed 2 takes 1 / 2 = 0.5 s, here ten frames adding 0.1 each.
    Seconds(0.5f, 0.05f);
    EXPECT_FLOAT_EQ(cover->alpha, 1.0f);
    Frames(2, 0.05f);
    EXPECT_FALSE(cover->blocksRaycasts) << "input is free although the screen stays covered";
    EXPECT_EQ(ends, 1);
}

TEST_F(FadingTest, ARestartCancelsTheRunningFadeAndItsEnd) {
    fading->DoFading(FadingMode::FadeIn, 1, 0);
    Seconds(0.5f, 0.05f);
    fading->DoFadingDo();  // FadeOut, speed 1, wait 1
    // The restart sets full cover at once, from about 0.5, before any frame runs.
    EXPECT_EQ(cover->alpha, 1.0f);
    Seconds(0.9f, 0.05f);
    EXPECT_EQ(cover->alpha, 1.0f) << "still waiting";
    // 0.9 + 1.3 = 2.2 s outlasts the 1 s wait and the 1 s fade.
    Seconds(1.3f, 0.05f);
    EXPECT_EQ(cover->alpha, 0.0f);
    EXPECT_EQ(ends, 1) << "only the second fade ended";
}

TEST_F(FadingTest, AFrozenGameHoldsTheFade) {
    fading->DoFading(FadingMode::FadeIn, 1, 0);
    Seconds(0.25f, 0.05f);
    float a = cover->alpha;
    // The base TearDown puts the time scale back to 1.
    Time::setTimeScale(0);
    Seconds(1, 0.05f);
    EXPECT_EQ(cover->alpha, a);
}

TEST_F(FadingTest, ADipCoversWaitsAndUncovers) {
    Get<FadeCall>("Dip")->Fade(1);
    Seconds(0.6f, 0.05f);
    EXPECT_FLOAT_EQ(cover->alpha, 1.0f);
    Seconds(1.2f, 0.05f);
    EXPECT_FLOAT_EQ(cover->alpha, 0.0f);
    EXPECT_EQ(ends, 0) << "plain cover and uncover fire nothing";
}
