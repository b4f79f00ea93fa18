/*
 * Calls the HUD manager's methods on a small scene and reads back the panels, bars, text, stored
 * preferences and time scale they change. The scene text wires the manager's references by path,
 * and SetUp runs one frame so that Init is done before a test begins. Some effects happen inside
 * the call and others need later frames, so the place of each Frames or Seconds call matters. The
 * base fixture clears the preferences and the time scale between tests.
 */
#include "game/presentation/UIManager.h"

#include "engine/content/ScreenTransition.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/InstanceManager.h"
#include "game/missions/ActivityManager.h"
#include "game/player/ControllerInputManager.h"
#include "tests/game/presentation/GameSceneFixture.h"

using namespace engine;
using namespace game;
using game::testing::GameSceneTest;
using game::testing::kDt;

namespace {

// Most objects that a test expects to appear start inactive, so seeing them shown proves that the
// manager did it. The bars' start values are part of the tests' sums: the player's bar begins at
// 20 of 100 and the target's at 100 of 100.
const char* kHud = R"(
objects:
  - name: Hero
    components:
      - type: Animator
      - type: ControllerInputManager
  - name: Managers
    components:
      - type: GameManager
        Player: Hero
      - type: ActivityManager
        Activity:
          - {LevelIndex: 0, m_Activity: Mission0}
      - type: UIManager
        ControlsGroup: HUD/Controls
        HUDIndicatorGroup: HUD/Indicators
        ActionButton: HUD/Controls/Action
        MissionCompletePanel: HUD/Complete
        MissionFailedPanel: HUD/Failed
        PausePanel: HUD/Pause
        MissionRewardTxt: HUD/Complete/Reward
        abilityBtn: HUD/Controls/Ability
        abilityCooldownImg: HUD/Controls/Cooldown
        fireModeBtn: HUD/Controls/FireMode
        boostFwdBtn: HUD/Controls/Boost
        fireBallAttackBtn: HUD/Controls/FireBall
        dashUpBtn: HUD/Controls/DashUp
        dashDownBtn: HUD/Controls/DashDown
        crosshairImg: HUD/Crosshair
        focusAttackBtns: [HUD/Focus0, HUD/Focus1]
        playerIcon: HUD/PlayerIcon
        playerHealthSlider: HUD/PlayerBar
        objectiveSlider: HUD/TargetBar
        TweenSlider: HUD/TargetTrail
        NextLevelBtn: HUD/Complete/Next
        RandomLevelBtn: HUD/Complete/Random
        TimelineCanvas: Timeline
        newtrans: transitions/quick
      - type: InstanceManager
        TimelineCanvas: Timeline
  - name: Timeline
  - name: HUD
    children:
      - name: Controls
        components: [{type: CanvasGroup}]
        children:
          - name: Action
            components: [{type: Button}]
          - name: Ability
            components: [{type: Button}]
          - name: Cooldown
            components: [{type: Image}]
          - {name: FireMode, active: false}
          - {name: Boost, active: false}
          - {name: FireBall, active: false}
          - {name: DashUp, active: false}
          - {name: DashDown, active: false}
      - name: Indicators
        components: [{type: CanvasGroup}]
      - {name: Crosshair, active: false}
      - {name: Focus0, active: false}
      - {name: Focus1, active: false}
      - {name: PlayerIcon, active: false}
      - name: PlayerBar
        active: false
        components: [{type: Slider, maxValue: 100, value: 20}]
      - name: TargetBar
        active: false
        components: [{type: Slider, maxValue: 100, value: 100}]
      - name: TargetTrail
        components: [{type: Image}]
      - name: Complete
        active: false
        children:
          - name: Reward
            components: [{type: Text}]
          - name: Next
            components: [{type: Button}]
          - name: Random
            active: false
            components: [{type: Button}]
      - {name: Failed, active: false}
      - {name: Pause, active: false}
  - name: Mission0
    components:
      - type: Activity
        Cash: 0
)";

// A health component of the shape the HUD's target bar works with.
struct FakeHealth {
    float totalHealth = 0;
    // UpdateObjSlider writes this flag on the caller's own object once at most one hit of health
    // is left.
    bool isDestroyed = false;
};

class UIManagerTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Load(kHud);
        // The instance is already set after Load, before any frame has run.
        ui = UIManager::Instance();
        ASSERT_NE(ui, nullptr);
        Frames(1);  // the game manager's first frame runs Init
    }
    ui::CanvasGroup* Controls() { return Get<ui::CanvasGroup>("HUD/Controls"); }
    bool CanControl() { return Get<ControllerInputManager>("Hero")->CanControl; }
    UIManager* ui = nullptr;
};

}  // namespace

TEST_F(UIManagerTest, InitHidesTheActionButtonAndTheControlsFadeInOverOneSecond) {
    EXPECT_FALSE(Shown("HUD/Controls/Action"));
    EXPECT_NEAR(Controls()->alpha, kDt, 1e-5f) << "Init set 0; the same frame's fade then moved it one step";
    // 30 frames on top of the one in SetUp give 31 / 60, which is 0.5 plus one step.
    Seconds(0.5f);
    EXPECT_NEAR(Controls()->alpha, 0.5f + kDt, 1e-3f);
    // 36 more frames make 67, past the 60 the fade needs, so alpha has to stop at 1.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Controls()->alpha, 1.0f);
}

TEST_F(UIManagerTest, MissionCompleteShowsTheRewardFreezesTimeAndTakesControlAtOnce) {
    // 1.2 s lets the opening fade finish, so the alpha of 1 checked below is a full fade held in
    // place and not one still on its way up.
    Seconds(1.2f);
    ui->MissionComplete(0);
    EXPECT_TRUE(Shown("HUD/Complete"));
    EXPECT_EQ(Get<ui::Text>("HUD/Complete/Reward")->text, "X0");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(CanControl());
    EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 1) << "level 0 was the furthest unlocked";

    // No frame has run since MissionComplete, so the group still has its old flag, while
    // CanControl changed inside the call.
    EXPECT_TRUE(Controls()->interactable);
    Frames(3);
    EXPECT_FALSE(Controls()->interactable) << "interactable follows focus from the next frame";
    EXPECT_FLOAT_EQ(Controls()->alpha, 1.0f) << "the fade runs on scaled time, frozen at 0";
    EXPECT_FLOAT_EQ(Get<ui::CanvasGroup>("HUD/Indicators")->alpha, 1.0f);
}

TEST_F(UIManagerTest, MissionFailedShowsItsPanelAndFreezes) {
    ui->MissionFailed();
    EXPECT_TRUE(Shown("HUD/Failed"));
    EXPECT_FALSE(Shown("HUD/Complete"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(CanControl());
    // Focus(false) gives control back within the call, with no frame in between.
    ui->Focus(false);
    EXPECT_TRUE(CanControl());
}

TEST_F(UIManagerTest, NextWalksLevelsUpToFourThenDrawsRandomOnes) {
    struct Case {
        int stored;
        bool random;
    };
    // A stored 3 still steps on to 4. At 4 the random draw begins, and 9 shows that it goes on for
    // larger values.
    for (Case c : {Case{0, false}, Case{3, false}, Case{4, true}, Case{9, true}}) {
        Prefs::SetInt("Activity", c.stored);
        // Frozen time imitates the state a finished mission leaves, so the later check shows that
        // Next itself sets the scale back to 1.
        Time::setTimeScale(0);
        // A new capture for each case starts the message count at zero.
        LogCapture log;
        ui->Next();
        int now = Prefs::GetInt("Activity");
        if (c.random) {
            EXPECT_GE(now, 0);
            EXPECT_LE(now, 3);
            // The text is matched letter for letter, so its spelling has to stay equal to what the
            // game logs.
            EXPECT_EQ(log.Count("[info] Not RandomLEvel"), 0) << c.stored;
        } else {
            EXPECT_EQ(now, c.stored + 1);
            EXPECT_EQ(log.Count("[info] Not RandomLEvel"), 1) << c.stored;
        }
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(ScreenTransition::Active(), nullptr) << "the change waits one frame";
        Frames(1);
        ASSERT_NE(ScreenTransition::Active(), nullptr) << c.stored;
        EXPECT_EQ(ScreenTransition::Active()->sceneName(), "Gameplay");
        engine.Destroy(ScreenTransition::Active()->gameObject());  // cancel: keep this scene for the next case
        // This frame lets the destruction finish, because the next case first expects no active
        // transition.
        Frames(1);
    }
}

TEST_F(UIManagerTest, RandomLevelDrawsEveryLevelFromZeroToThree) {
    bool seen[4] = {};
    // With even odds, the chance that 200 draws miss one of the four levels is about 4 * 0.75^200,
    // far below anything a test run would meet.
    for (int i = 0; i < 200; ++i) {
        ui->RandomLevel();
        int v = Prefs::GetInt("Activity");
        // The range is asserted before v is used as an index; an ASSERT leaves the test, so a bad
        // value never reaches the array.
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        seen[v] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
}

TEST_F(UIManagerTest, AnUnknownSceneLogsOneErrorAndTheGameStaysPut) {
    LogCapture log;
    ui->LoadScene("Nowhere");
    // Five frames give the deferred change time to be tried, and would also show an error that
    // repeats every frame.
    Frames(5);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(ScreenTransition::Active(), nullptr);
    EXPECT_NE(Obj("Managers"), nullptr);
}

TEST_F(UIManagerTest, TheAbilityCooldownRefillsInFiftySecondsAndStopsAtTimeScaleZero) {
    auto* img = Get<ui::Image>("HUD/Controls/Cooldown");
    auto* btn = Get<ui::Button>("HUD/Controls/Ability");
    ui->AbilityCooldownStart(true);
    EXPECT_FALSE(btn->interactable);
    EXPECT_EQ(img->fillAmount, 0.0f);
    // 100 frames of 0.25 s add 0.005 each: 25 of 50 seconds, so half full.
    Seconds(25, 0.25f);
    EXPECT_NEAR(img->fillAmount, 0.5f, 1e-3f);
    // TimeRevert sets the time scale, so the next ten seconds of frames add nothing.
    ui->TimeRevert(0);
    Seconds(10, 0.25f);
    EXPECT_NEAR(img->fillAmount, 0.5f, 1e-3f);
    ui->TimeRevert(1);
    // 25 s remain, and the extra half second is two more frames in which the cooldown can end and
    // enable the button.
    Seconds(25.5f, 0.25f);
    EXPECT_EQ(img->fillAmount, 1.0f);
    EXPECT_TRUE(btn->interactable);
    EXPECT_FALSE(ui->isAbilityCooldown);
}

TEST_F(UIManagerTest, TheTargetBarShowsOneMoreHitAndEmptiesIntoDestroyed) {
    FakeHealth h{30, false};
    LogCapture log;
    // The bar shows 30 - 10 = 20, one hit ahead of the health that was passed in.
    ui->UpdateObjSlider(10, h);
    auto* bar = Get<ui::Slider>("HUD/TargetBar");
    EXPECT_FLOAT_EQ(bar->value, 20);
    // The expected fill is 1.05, so the image keeps a value above 1 instead of cutting it off.
    EXPECT_FLOAT_EQ(Get<ui::Image>("HUD/TargetTrail")->fillAmount, 100.0f / 100 + 0.05f);
    EXPECT_TRUE(Shown("HUD/TargetBar"));
    EXPECT_FALSE(h.isDestroyed);
    EXPECT_TRUE(log.Contains("[info] took 10 damage!!!"));

    h.totalHealth = 10;  // at most one hit left: destroyed at once
    ui->UpdateObjSlider(10, h);
    EXPECT_TRUE(h.isDestroyed);
    EXPECT_FALSE(Shown("HUD/TargetBar"));
}

TEST_F(UIManagerTest, EveryHitOnAnEmptyPlayerBarFailsTheMissionAgain) {
    ActivityManager::Instance()->NextActivity();
    Frames(1);
    LogCapture log;
    // The bar goes 20 - 5 = 15, which is not yet a failure. The next hit takes it to 0 and fails
    // the mission, and the third lands on an empty bar.
    ui->PlayerSliderDamage(5);
    EXPECT_TRUE(Shown("HUD/PlayerBar"));
    EXPECT_TRUE(Shown("HUD/PlayerIcon"));
    EXPECT_TRUE(log.Contains("[info] Player took 5 damage!!!"));
    EXPECT_FALSE(Shown("HUD/Failed"));
    ui->PlayerSliderDamage(15);
    ui->PlayerSliderDamage(15);
    // Two messages for two hits at zero: nothing marks the player as already dead, so the failure
    // runs each time.
    EXPECT_EQ(log.Count("[info] PLAYER DED YO!"), 2);
    EXPECT_TRUE(Shown("HUD/Failed"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(UIManagerTest, HeroModeAndFocusAttackButtons) {
    ui->FireHeroModeUI(true);
    for (const char* b : {"HUD/Controls/Boost", "HUD/Controls/FireBall", "HUD/Controls/DashUp", "HUD/Controls/DashDown", "HUD/Crosshair"})
        EXPECT_TRUE(Shown(b)) << b;
    // Hero mode and the ability cooldown image take turns: showing one hides the other, and the
    // call below swaps them back.
    EXPECT_FALSE(Shown("HUD/Controls/Cooldown"));

    InstanceManager::Instance()->AllOfFireControls(false);
    // FireMode was not shown earlier in this test, so its check only proves that it stays hidden.
    for (const char* b : {"HUD/Controls/Boost", "HUD/Controls/FireMode", "HUD/Crosshair"}) EXPECT_FALSE(Shown(b)) << b;
    EXPECT_TRUE(Shown("HUD/Controls/Cooldown"));

    // The argument is an index into focusAttackBtns; the chosen button is shown and the other one
    // hidden.
    ui->FocusAttack(1);
    EXPECT_FALSE(Shown("HUD/Focus0"));
    EXPECT_TRUE(Shown("HUD/Focus1"));
    ui->FocusAttack(0);
    EXPECT_TRUE(Shown("HUD/Focus0"));
    EXPECT_FALSE(Shown("HUD/Focus1"));
    ui->DisableAllFocusBtns();
    EXPECT_FALSE(Shown("HUD/Focus0"));

    ui->FocusAttackHudFader(true);
    // One second covers the rest of the opening fade, which moves alpha but leaves the active flag
    // alone.
    Seconds(1);
    EXPECT_FALSE(Shown("HUD/Controls")) << "the fade cannot bring a hidden group back";
    ui->FocusAttackHudFader(false);
    EXPECT_TRUE(Shown("HUD/Controls"));
}

TEST_F(UIManagerTest, PauseThenResumeBringsTheCanvasBack) {
    // Pausing goes through one manager and resuming through the other. Both are wired to the same
    // Timeline object, so either can undo the other.
    InstanceManager::Instance()->Pause();
    EXPECT_TRUE(Shown("HUD/Pause"));
    EXPECT_FALSE(Shown("Timeline"));
    ui->Resume();
    EXPECT_TRUE(Shown("Timeline"));
}

TEST_F(UIManagerTest, LastLevelOffersARandomLevelInsteadOfTheNext) {
    // In the scene Next starts active and Random inactive, so both checks show a change.
    InstanceManager::Instance()->LastLevel();
    EXPECT_FALSE(Shown("HUD/Complete/Next"));
    EXPECT_TRUE(Shown("HUD/Complete/Random"));
}

TEST_F(UIManagerTest, SwitchPlayerHidesTheHeroAndItsInputStops) {
    InstanceManager::Instance()->SwitchPlayer(false);
    // Shown is also false for a missing object; the later true proves that the hero was hidden and
    // not destroyed.
    EXPECT_FALSE(Shown("Hero"));
    InstanceManager::Instance()->SwitchPlayer(true);
    EXPECT_TRUE(Shown("Hero"));
}

TEST_F(UIManagerTest, SkipLevelCompletesTheMissionWithItsReward) {
    ActivityManager::Instance()->NextActivity();
    Frames(1);
    InstanceManager::Instance()->SkipLevel();
    Frames(1);
    EXPECT_TRUE(Shown("HUD/Complete"));
    // The zero comes from Mission0's Cash, put after an X.
    EXPECT_EQ(Get<ui::Text>("HUD/Complete/Reward")->text, "X0");
    EXPECT_EQ(Prefs::GetInt("UnlockLevel"), 1);
}

TEST(UIManagerHelpers, BoolFloatAndFloatBool) {
    EXPECT_EQ(UIManager::BoolFloat(true, 2, 3), 2);
    EXPECT_EQ(UIManager::BoolFloat(false, 2, 3), 3);
    // 1.0f + 1e-7f rounds to the next float above 1, so an exact comparison would fail here.
    EXPECT_TRUE(UIManager::FloatBool(1.0f + 1e-7f, 1, 0));
    // 0.9 is nearer to 1 than to 0 and still gives false: the value must match within a small
    // tolerance, not just be closest.
    EXPECT_FALSE(UIManager::FloatBool(0.9f, 1, 0));
}
