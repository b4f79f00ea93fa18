/*
 * Plays the game's front end through its own scenes, loaded by name: splash, main menu, level
 * selection and a mission, moved along by pressing buttons and running frames. Progress passes
 * from scene to scene through stored prefs such as UnlockLevel, and one music object survives the
 * changes. A scene that was asked for is not there at once, so each test runs frames before it
 * looks, and the longer waits also last until the transition is over.
 */
#include "engine/content/ScreenTransition.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/BGM.h"
#include "game/frontend/LevelSelection.h"
#include "game/missions/ObjectiveCounter.h"
#include "game/presentation/UIManager.h"
#include "tests/game/presentation/GameSceneFixture.h"

using namespace engine;
using namespace game;
using game::testing::GameSceneTest;

namespace {

class FrontEndTest : public GameSceneTest {
protected:
    // Runs frames until sceneName is loaded and no transition is under way (at most `limit` seconds).
    bool RunUntilIn(const std::string& sceneName, float limit = 20) {
        // Time here is simulated: each pass advances the game by 0.05 s, so the default limit of
        // 20 is about 400 frames.
        for (float t = 0; t < limit; t += 0.05f) {
            engine.Frame(0.05f);
            // A scene can be loaded while the transition to it still runs, so both conditions are
            // needed.
            if (SceneManager::GetSceneByName(sceneName) && !ScreenTransition::Active()) return true;
        }
        return false;
    }
    // Runs the button's list directly, with no pointer event in between.
    void Press(const std::string& path) { Get<ui::Button>(path)->onClick.Invoke(); }
};

}  // namespace

TEST_F(FrontEndTest, LevelSelectionOpensLevelsUpToTheStoredUnlock) {
    struct Case {
        int unlock;
        int open;
    };
    // A stored unlock of n opens the levels 0 to n, at most all five: 2 opens three, and 7 would
    // open eight but stops at 5.
    for (Case c : {Case{0, 1}, Case{2, 3}, Case{7, 5}}) {
        Prefs::SetInt("UnlockLevel", c.unlock);
        SceneManager::LoadScene("LevelSelect");
        LogCapture log;
        Frames(2);
        EXPECT_EQ(log.Count("[info] " + std::to_string(c.unlock)), 1);
        EXPECT_EQ(log.Count("[info] Unlocked Level : " + std::to_string(c.unlock)), 1);
        EXPECT_EQ(Prefs::GetInt("TotalLevels"), 5);
        for (int n = 0; n < 5; ++n) {
            std::string b = "Canvas/L" + std::to_string(n);
            EXPECT_EQ(Get<ui::Button>(b)->interactable, n < c.open) << c.unlock << " button " << n;
            EXPECT_EQ(Shown(b + "/Lock"), n >= c.open) << c.unlock << " lock " << n;
        }
    }
}

TEST_F(FrontEndTest, TheSplashQuitsWhenPausedButTheMainMenuDoesNot) {
    SceneManager::LoadScene("Splash");
    Frames(2);
    engine.BroadcastApplicationPause(true);
    EXPECT_TRUE(Application::quitRequested());

    // The quit request stays set until it is reset, and would otherwise make the main menu's check
    // fail.
    Application::ResetQuit();
    SceneManager::LoadScene("MainMenu");
    Frames(2);
    engine.BroadcastApplicationPause(true);
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(FrontEndTest, TheMainMenuMarksANewGameOnceAndOneMusicObjectSurvives) {
    SceneManager::LoadScene("MainMenu");
    LogCapture log;
    Frames(2);
    EXPECT_TRUE(log.Contains("[info] MainMenu"));
    EXPECT_EQ(Prefs::GetInt("NewGame"), 1);
    EXPECT_EQ(Prefs::GetInt("TotalLevels"), 5);
    // The Ref is tested again after the scene change, where a plain pointer could not tell whether
    // its object is still alive.
    Ref<BGM> first(BGM::instance());
    ASSERT_TRUE(first);

    SceneManager::LoadScene("LevelSelect");
    Frames(3);
    EXPECT_TRUE(first) << "the first music object survives the change";
    EXPECT_EQ(engine.FindObjectsOfType<BGM>().size(), 1u) << "the level selection's copy removed itself";
    EXPECT_EQ(Prefs::GetInt("NewGame"), 1);
}

// A person's way through the game: splash, menu, level selection, a mission won through its
// event list, the complete panel with its reward, and home again.
TEST_F(FrontEndTest, FromTheSplashToACompletedMissionAndBack) {
    SceneManager::LoadScene("Splash");
    Frames(1);
    Seconds(9.9f, 0.05f);
    EXPECT_TRUE(SceneManager::GetSceneByName("Splash")) << "ten seconds first";
    ASSERT_TRUE(RunUntilIn("MainMenu"));
    EXPECT_EQ(Prefs::GetInt("NewGame"), 1);

    Press("Canvas/PlayButton");
    ASSERT_TRUE(RunUntilIn("LevelSelect"));
    Frames(1);
    EXPECT_FALSE(Get<ui::Button>("Canvas/L1")->interactable);

    LogCapture log;
    Press("Canvas/L0");
    EXPECT_TRUE(log.Contains("[info] no adds")) << "no ad facade in this run: logged and went on";
    EXPECT_TRUE(Shown("Canvas/Loading"));
    ASSERT_TRUE(RunUntilIn("Gameplay"));
    ASSERT_TRUE(RunUntilIn("City")) << "the environment loads additively";
    Frames(2);
    EXPECT_FALSE(Shown("HUD/Loading"));
    EXPECT_TRUE(Shown("Mission0")) << "level 0's mission started after the environment came up";
    EXPECT_TRUE(Shown("CityRoot/Streets"));
    EXPECT_EQ(UIManager::Instance()->TimelineCanvas.get(), Obj("TimelineCanvas")) << "the canvas was handed over";

    auto* objectives = Get<ObjectiveCounter>("Missions/Objectives");
    // Three counts finish the objectives, and the frame after them lets the complete panel appear.
    for (int k = 0; k < 3; ++k) objectives->UpdateObjectivesCounter(1);
    Frames(1);
    EXPECT_TRUE(Shown("HUD/Complete"));
    EXPECT_EQ(Get<ui::Text>("HUD/Complete/Reward")->text, "X250");
    // Winning level 0 raises the unlock from 0 to 1, which is what opens L1, still locked above.
    EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 1);

    Press("HUD/Complete/Home");
    ASSERT_TRUE(RunUntilIn("MainMenu"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(SceneManager::GetSceneByName("Gameplay"));
}

TEST_F(FrontEndTest, AStoredEnvironmentIndexOutsideTheListWarnsAndLoadsTheFirst) {
    // The key is spelled as the game reads it; another spelling here would store a value that the
    // scene does not look at.
    Prefs::SetInt("EnironmentIndex", 5);
    LogCapture log;
    SceneManager::LoadScene("Gameplay");
    ASSERT_TRUE(RunUntilIn("City", 5));
    EXPECT_EQ(log.Count("[warning] EnironmentIndex 5 is outside the 1 environment scenes; loading 'City'"), 1);
}
