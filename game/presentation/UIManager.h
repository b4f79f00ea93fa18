#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/TransitionSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/IGameManagerInit.h"
#include "game/core/IUpdateOptimizer.h"

namespace engine {
class AudioSource;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class Slider;
class Sprite;
class Text;
class UITween;
}  // namespace ui
}  // namespace engine

namespace game {

// The gameplay HUD: controls fade, hints and objective texts, hero-mode and focus-attack buttons,
// the ability cool-down, health bars, the end-of-mission panels and every scene change.
class UIManager : public engine::Component, public IUpdateOptimizer, public IGameManagerInit {
public:
    // Designer fields: content sets them by these names, and UIManager.cpp registers each one.
    bool InitFromGameManager = true;  // true: Init runs from the game manager's init list; false: at the first frame
    engine::Ref<engine::ui::Button> ActionButton;      // context action button; hidden by Init
    engine::Ref<engine::ui::CanvasGroup> ControlsGroup;      // all on-screen controls; may be missing
    engine::Ref<engine::ui::CanvasGroup> HUDIndicatorGroup;  // objective indicators; may be missing
    engine::Ref<engine::GameObject> TimelineCanvas;    // gameplay canvas; replaced after an environment loads
    engine::Ref<engine::ui::UITween> HintPanel;        // hint panel, opened by its "Open" tween
    engine::Ref<engine::GameObject> fireModeBtn;
    engine::Ref<engine::GameObject> boostFwdBtn;
    engine::Ref<engine::GameObject> fireBallAttackBtn;
    engine::Ref<engine::GameObject> dashUpBtn;
    engine::Ref<engine::GameObject> dashDownBtn;
    engine::Ref<engine::GameObject> crosshairImg;
    engine::Ref<engine::ui::Button> abilityBtn;        // not interactable during the cool-down
    engine::Ref<engine::ui::Image> abilityCooldownImg; // fill 0..1 while cooling down
    std::vector<engine::Ref<engine::GameObject>> focusAttackBtns;  // at most one shown
    engine::Ref<engine::GameObject> playerIcon;
    engine::Ref<engine::ui::Slider> playerHealthSlider;
    engine::Ref<engine::ui::Text> missionStatement;
    engine::Ref<engine::ui::Text> MissionRewardTxt;    // "X<coins>"
    engine::Ref<engine::GameObject> MissionCompletePanel;
    engine::Ref<engine::GameObject> MissionFailedPanel;
    engine::Ref<engine::GameObject> PausePanel;
    engine::Ref<engine::ui::Text> T;                   // hint text inside the hint panel
    engine::Ref<engine::ui::Text> MissionTxt;
    engine::Ref<engine::ui::Image> objectiveIcon;
    engine::Ref<engine::ui::Text> missionTitleTxt;
    engine::Ref<engine::ui::Text> objectiveNumber;     // "done / total"
    engine::Ref<engine::ui::Slider> objectiveSlider;   // current target's health bar
    engine::Ref<engine::ui::Image> TweenSlider;        // trailing fill behind objectiveSlider
    engine::Ref<engine::ui::Image> hintIcon;           // tweens labelled "Start"
    engine::Ref<engine::ui::Text> HintMessage;         // tweens labelled "Start"
    engine::AssetRef<engine::AudioClip> ButtonSound;   // click sound; may be empty
    engine::Ref<engine::ui::Button> NextLevelBtn;
    engine::Ref<engine::ui::Button> RandomLevelBtn;
    engine::AssetRef<engine::TransitionSettings> newtrans;  // every scene change uses it
    engine::Ref<engine::GameObject> TutorialUI;

    // Run-time state.
    bool isFocus = false;            // true while the game has taken control from the player
    bool isAbilityCooldown = false;  // true while the cool-down indicator fills
    int LastReward = 0;              // the coins the complete panel shows as "X<coins>"

    static UIManager* Instance();
    static void ResetInstance() { _Instance.Reset(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void Update() override;  // ability cool-down

    void Init() override;
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;  // HUD fade

    void Focus(bool focus);
    void MissionComplete(int Coins);
    void MissionFailed();
    void Restart();
    void Next();
    void RandomLevel();
    void SkipLevel();
    void LoadScene(std::string str);
    void Resume();
    void TimeRevert(int index);
    void TimelineCanvasHandle(bool State);
    void PressButton();
    void rateUs();
    void UITutorialOn();

    // HUD texts and icons.
    void ChangeHint(std::string str);
    void UpdateHintIcon(std::shared_ptr<engine::ui::Sprite> img);
    void UpdateHintText(std::string str);
    void MissionMessage(std::string str);
    void UpdateObjTitle(std::string msg);
    void UpdateObjNumber(std::string num);

    // Hero-mode controls.
    void FireHeroModeUI(bool state);
    void FireModeSwitch(bool state);
    void FireBallAttack(bool state);
    void FireHeroDash(bool state);

    // Focus attack.
    void FocusAttack(int num);
    void DisableAllFocusBtns();
    void FocusAttackHudFader(bool value);

    void AbilityCooldownStart(bool val);
    // Target health bar after a hit of `value`; the caller has already lowered health.totalHealth.
    // Works with any health component that has totalHealth and isDestroyed.
    template <class Health>
    void UpdateObjSlider(float value, Health& health) {
        if (ObjSliderHit(value, health.totalHealth)) health.isDestroyed = true;
    }
    // The bar steps of UpdateObjSlider; true when the bar is empty (the target counts as destroyed).
    bool ObjSliderHit(float value, float totalHealth);
    void PlayerSliderDamage(float value);

    static float BoolFloat(bool Value, float PositiveValue, float NegativeValue);
    static bool FloatBool(float value, float PositiveValue, float NegativeValue);

    // Starts the two-frame scene change to sceneName (time scale 1, one frame, the transition).
    void ChangeScene(const std::string& sceneName);

private:
    engine::Routine SceneChangeRoutine(std::string sceneName);
    static inline engine::Ref<UIManager> _Instance;
};

}  // namespace game
