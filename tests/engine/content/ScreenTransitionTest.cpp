/*
 * Steps scene changes behind a covering overlay frame by frame and checks what is on screen at
 * chosen moments. The fixture provides an engine with the Menu scene in place; a test then calls
 * Request and advances the engine by kStep. A transition goes through delay, cover, load, hold and
 * uncover in that order, and its state is read back through static functions of ScreenTransition,
 * so the frame counts follow from a duration divided by kStep. The last tests deal with requests
 * that are refused, ignored or lack settings.
 */
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/content/ScreenTransition.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// A power of two, so sums of steps are exact in floating point: 0.5 s is 4 frames and 0.25 s is 2,
// and no rounding pushes a phase change into the next frame.
constexpr float kStep = 0.125f;

class ScreenTransitions : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterContentTypes();
        RegisterScreenTransitionTypes();
        Content::SetRoot(std::string(QV_TEST_DIR) + "/transition_content");
        SceneManager::Install(engine);
        SceneManager::LoadScene("Menu");
        // Tests count their own frames from here, with Menu already in place.
        engine.Frame(kStep);
    }
    std::shared_ptr<TransitionSettings> Fade() { return Content::Load<TransitionSettings>("transitions/fade"); }
    // Looks at root objects only, not their children; null when no root has the name, which is how
    // the tests see that the overlay is gone.
    GameObject* PersistentObject(const std::string& name) {
        for (GameObject* g : engine.persistentScene()->roots())
            if (g->name() == name) return g;
        return nullptr;
    }
    // gtest builds a new fixture for each test, so clocks, scenes and a changed time scale do not
    // carry over through the engine.
    Engine engine;
};

}  // namespace

TEST_F(ScreenTransitions, CompletesAtTimeScaleZeroWithTheOldSceneGoneAndTheOverlayRemoved) {
    // A Ref turns false once its object is destroyed, so it shows the moment the old scene goes; a
    // raw pointer could not.
    Ref<GameObject> oldButton(engine.Find("MenuCanvas/PlayButton"));
    ASSERT_TRUE(oldButton);
    Time::setTimeScale(0);  // the end panel froze the game
    auto fade = Fade();
    ASSERT_TRUE(fade);
    ASSERT_TRUE(ScreenTransition::Request("Level", fade, 0));
    ASSERT_TRUE(PersistentObject("ScreenTransition")) << "the overlay lives in the persistent scene";

    // Cover: 0.5 s of real time.
    engine.Frame(kStep);
    engine.Frame(kStep);
    // Two of the four cover frames are done: 2 * 0.125 / 0.5 = 0.5. With scaled time the alpha
    // would stay at 0 here.
    EXPECT_NEAR(ScreenTransition::Overlay().alpha, 0.5f, 1e-4f);
    EXPECT_TRUE(ScreenTransition::BlocksInput());
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_FLOAT_EQ(ScreenTransition::Overlay().alpha, 1.0f);
    EXPECT_TRUE(oldButton) << "the load waits for the next frame, behind the full cover";

    engine.Frame(kStep);  // the load
    EXPECT_FALSE(oldButton);
    EXPECT_EQ(SceneManager::LoadedSceneNames(), std::vector<std::string>{"Level"});
    EXPECT_TRUE(engine.Find("Player"));
    EXPECT_EQ(ScreenTransition::Overlay().alpha, 1.0f) << "held for 0.25 s over the new scene";

    // The 0.25 s hold takes two frames of its own; the frame that loaded the scene does not count
    // towards it.
    engine.Frame(kStep);
    engine.Frame(kStep);  // hold over, uncovering starts
    EXPECT_EQ(ScreenTransition::Active()->phase(), TransitionPhase::Uncovering);
    engine.Frame(kStep);
    // One uncover frame: 1 - 0.125 / 0.5 = 0.75. The three frames after it bring the alpha to 0.
    EXPECT_NEAR(ScreenTransition::Overlay().alpha, 0.75f, 1e-4f);
    for (int i = 0; i < 3; ++i) engine.Frame(kStep);
    EXPECT_FALSE(ScreenTransition::Active());
    EXPECT_FALSE(ScreenTransition::Overlay().visible);
    EXPECT_FALSE(ScreenTransition::BlocksInput());
    EXPECT_FALSE(PersistentObject("ScreenTransition")) << "the overlay removed itself";
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the transition leaves the time scale alone";
}

TEST_F(ScreenTransitions, TheDelayPassesUncoveredAndWithoutBlockingInput) {
    ASSERT_TRUE(ScreenTransition::Request("Level", Fade(), 0.25f));
    engine.Frame(kStep);
    EXPECT_FALSE(ScreenTransition::Overlay().visible);
    EXPECT_FALSE(ScreenTransition::BlocksInput());
    // The second frame uses up the 0.25 s delay and the third is the first cover frame: 0.125 /
    // 0.5 = 0.25.
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_NEAR(ScreenTransition::Overlay().alpha, 0.25f, 1e-4f);
    EXPECT_EQ(ScreenTransition::Overlay().color, (Color{0, 0, 0, 1}));
}

TEST_F(ScreenTransitions, ZeroDurationsCoverAtOnceAndFinishRightAfterTheLoad) {
    auto instant = std::make_shared<TransitionSettings>();
    instant->coverDuration = instant->uncoverDuration = 0;
    ASSERT_TRUE(ScreenTransition::Request("Level", instant, 0));
    // Checked before any frame runs: with no cover time Request itself must put up the full cover.
    EXPECT_EQ(ScreenTransition::Overlay().alpha, 1.0f);
    engine.Frame(kStep);
    EXPECT_TRUE(engine.Find("Player"));
    EXPECT_FALSE(ScreenTransition::Active());
}

TEST_F(ScreenTransitions, ReloadingTheSameSceneWaitsForTheFreshCopy) {
    auto fast = std::make_shared<TransitionSettings>();
    fast->coverDuration = fast->uncoverDuration = kStep;
    // The scene name is the same before and after a reload, so only a Ref to the old canvas can
    // tell the two copies apart.
    Ref<GameObject> oldCanvas(engine.Find("MenuCanvas"));
    ASSERT_TRUE(ScreenTransition::Request("Menu", fast, 0));
    engine.Frame(kStep);  // covered
    EXPECT_TRUE(oldCanvas);
    EXPECT_EQ(ScreenTransition::Active()->phase(), TransitionPhase::Loading);
    engine.Frame(kStep);  // loaded, uncovering
    EXPECT_FALSE(oldCanvas);
    EXPECT_TRUE(engine.Find("MenuCanvas"));
    EXPECT_EQ(ScreenTransition::Active()->phase(), TransitionPhase::Uncovering);
}

TEST_F(ScreenTransitions, AnUnknownSceneIsRefusedWithoutCoveringTheScreen) {
    LogCapture log;
    EXPECT_FALSE(ScreenTransition::Request("../Secrets", Fade(), 0));
    EXPECT_FALSE(ScreenTransition::Active());
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "Screen transition to '../Secrets' refused: there is no scene of that name in content/scenes"});
}

TEST_F(ScreenTransitions, ASecondRequestDuringATransitionIsIgnoredWithAWarning) {
    ASSERT_TRUE(ScreenTransition::Request("Level", Fade(), 0));
    // Capture begins after the accepted request, so only the output of the second one is compared.
    LogCapture log;
    EXPECT_FALSE(ScreenTransition::Request("Menu", Fade(), 0));
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"Screen transition to 'Menu' ignored: the change to 'Level' is under way"});
    // 20 frames are 2.5 s, well past the end of the first transition, so a queued change to Menu
    // would have shown up by now.
    for (int i = 0; i < 20; ++i) engine.Frame(kStep);
    EXPECT_EQ(SceneManager::LoadedSceneNames(), std::vector<std::string>{"Level"});
}

TEST_F(ScreenTransitions, MissingSettingsFallBackToTheDefaults) {
    LogCapture log;
    ASSERT_TRUE(ScreenTransition::Request("Level", nullptr, 0));
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"Screen transition to 'Level' has no transition settings; using the defaults"});
    EXPECT_FLOAT_EQ(ScreenTransition::Active()->settings().coverDuration, 0.5f);
}

TEST_F(ScreenTransitions, NegativeDurationsInASettingsAssetAreALoadError) {
    LogCapture log;
    // The bad asset gives a null pointer and one warning that names both the file and the reason.
    EXPECT_FALSE(Content::Load<TransitionSettings>("transitions/backwards"));
    auto w = log.Texts(LogLevel::Warning);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("transitions/backwards.yaml"), std::string::npos) << w[0];
    EXPECT_NE(w[0].find("durations cannot be negative"), std::string::npos) << w[0];
}
