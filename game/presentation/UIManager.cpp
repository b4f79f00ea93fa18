/*
 * Drives the in-game HUD: it shows panels, messages and buttons, fades the controls, runs the
 * ability cooldown, applies damage to the health sliders and changes scenes. Other code reaches it
 * through Instance, and its widgets are optional, so most methods skip whatever is not set. Focus
 * merely sets a flag and the controller's permission, and TickUpdate then fades the HUD over later
 * frames. The end-of-mission methods show a panel, take focus and stop game time; leaving for
 * another scene goes through ChangeScene, whose routine restores the time scale before requesting
 * the transition.
 */
#include "game/presentation/UIManager.h"

#include <algorithm>
#include <sstream>

#include "engine/audio/AudioSource.h"
#include "engine/content/ScreenTransition.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/core/InstanceManager.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/player/ControllerInputManager.h"
#include "game/presentation/AdsCall.h"

namespace game {

using namespace engine;
using engine::math::MoveTowards;
using engine::math::Approximately;
using engine::ui::UITween;

namespace {

// A null target is ignored, which lets callers toggle optional widgets without testing them first.
void Show(GameObject* go, bool state) {
    if (go) go->SetActive(state);
}
// For component references: the switch acts on the whole game object that owns the component, not
// just on the component.
template <class C>
void Show(const Ref<C>& c, bool state) {
    if (c) c->gameObject()->SetActive(state);
}
// A non-template overload is preferred on an equal match, so game object references come here and
// not to the template, which would ask them for an owner.
void Show(const Ref<GameObject>& go, bool state) { Show(go.get(), state); }

std::string FloatText(float v) {
    // Streaming drops the trailing zeros that std::to_string would print, as in 10.000000; by
    // default it keeps six significant digits.
    std::ostringstream s;
    s << v;  // shortest form: 10 -> "10", 2.5 -> "2.5"
    return s.str();
}

}  // namespace

UIManager* UIManager::Instance() {
    if (!_Instance && Engine::HasCurrent()) _Instance.Reset(Engine::Current().FindObjectOfType<UIManager>());
    return _Instance.get();
}

void UIManager::Awake() {
    if (!_Instance) _Instance.Reset(this);
    // Init has two exclusive routes: registered here for the game manager, or called from Start
    // when the flag is false.
    if (InitFromGameManager) RegisterInit(this, this);
}

void UIManager::Start() {
    if (!InitFromGameManager) Init();
}

void UIManager::Init() {
    // The controls begin invisible; TickUpdate later raises them to full opacity while the HUD is
    // not in focus mode.
    if (ControlsGroup) ControlsGroup->alpha = 0;
    Show(ActionButton, false);
}

void UIManager::AddUpdate() { AddToFrameList(this, this); }
void UIManager::RemoveUpdate() { RemoveFromFrameList(this, this); }

void UIManager::TickUpdate() {
    // Focus mode hides the HUD, so the target is 0 while it lasts and 1 otherwise.
    float target = isFocus ? 0.0f : 1.0f;
    float step = Time::deltaTime();  // a full fade takes 1 s of game time
    if (ControlsGroup) {
        ControlsGroup->alpha = MoveTowards(ControlsGroup->alpha, target, step);
        // Input follows the flag at once, although the opacity still needs up to a second to catch
        // up.
        ControlsGroup->interactable = !isFocus;
    }
    if (HUDIndicatorGroup) HUDIndicatorGroup->alpha = MoveTowards(HUDIndicatorGroup->alpha, target, step);
}

void UIManager::Update() {
    if (!isAbilityCooldown || !abilityCooldownImg) return;
    // The image refills by a fiftieth per second, so a cooldown from empty takes 50 seconds of
    // game time; after 25 seconds it is half full.
    abilityCooldownImg->fillAmount = MoveTowards(abilityCooldownImg->fillAmount, 1.0f, Time::deltaTime() / 50.0f);
    // The exact comparison works because MoveTowards stops on its target instead of passing it.
    if (abilityCooldownImg->fillAmount == 1.0f) AbilityCooldownStart(false);
}

// Giving the HUD focus takes control away from the player, and ending it gives control back. The
// visible fade is left to TickUpdate.
void UIManager::Focus(bool focus) {
    isFocus = focus;
    if (auto* gm = GameManager::Instance())
        if (gm->Controller) gm->Controller->CanControl = !focus;
}

void UIManager::MissionComplete(int Coins) {
    Show(MissionCompletePanel, true);
    if (auto* am = ActivityManager::Instance()) am->NexActivityUnlock();
    LastReward = Coins;
    if (MissionRewardTxt) MissionRewardTxt->text = std::string("X").append(std::to_string(Coins));  // GCC 12 misreads "X" + s as overlapping
    Focus(true);
    // At time scale 0 the frame time is 0 too, so the HUD fade and the cooldown stand still until
    // the scale is restored, for example by Restart, Next or TimeRevert(1).
    Time::setTimeScale(0);
}

void UIManager::MissionFailed() {
    Show(MissionFailedPanel, true);
    Focus(true);
    Time::setTimeScale(0);
}

void UIManager::Restart() {
    ChangeScene("Gameplay");
    Time::setTimeScale(1);
}

// Plays the stored activities in order up to 3, then switches to random ones. With 3 stored, the
// fallback path writes 4; the next call sees 4 > 3 and goes to RandomLevel.
void UIManager::Next() {
    if (Prefs::GetInt("Activity") > 3) {
        RandomLevel();
    } else {
        if (auto* am = ActivityManager::Instance())
            am->Next();
        else
            Prefs::SetInt("Activity", Prefs::GetInt("Activity") + 1);  // same step without a live manager
        Log::Info("Not RandomLEvel");
        ChangeScene("Gameplay");
    }
    Time::setTimeScale(1);
}

void UIManager::RandomLevel() {
    // The draw replaces the stored progress, so after a random level Next counts on from the drawn
    // number: a 1 leads to 2.
    Prefs::SetInt("Activity", Random::Range(0, 4));  // 0..3 inclusive
    ChangeScene("Gameplay");
}

void UIManager::SkipLevel() {
    if (auto* am = ActivityManager::Instance()) am->CurrentActivityComplete();
}

void UIManager::LoadScene(std::string str) { ChangeScene(str); }

// Switches on the canvas held by InstanceManager, not this object's own TimelineCanvas, and leaves
// the time scale alone; TimeRevert is the call for that.
void UIManager::Resume() {
    if (auto* im = InstanceManager::Instance())
        if (im->TimelineCanvas) im->TimelineCanvas->SetActive(true);
}

// Takes whole numbers: 0 stops game time, 1 runs it at normal speed.
void UIManager::TimeRevert(int index) { Time::setTimeScale(float(index)); }

void UIManager::TimelineCanvasHandle(bool State) { Show(TimelineCanvas, State); }

void UIManager::PressButton() {
    if (!ButtonSound) return;
    auto* source = gameObject()->GetComponent<AudioSource>();
    // The audio source is added on the first press that finds none, and later presses find and
    // reuse it.
    if (!source) source = gameObject()->AddComponent<AudioSource>();
    source->PlayOneShot(ButtonSound);
}

void UIManager::rateUs() { CallAds("Show_Rating"); }

void UIManager::UITutorialOn() { Show(TutorialUI, true); }

// With a panel, the object is activated and its text set before the Open tween restarts, so the
// animation plays with the new hint. Without one, just the text changes.
void UIManager::ChangeHint(std::string str) {
    if (HintPanel) {
        HintPanel->gameObject()->SetActive(true);
        if (T) T->text = std::move(str);
        UITween::Restart(*HintPanel->gameObject(), "Open");
    } else if (T) {
        T->text = std::move(str);
    }
}

void UIManager::UpdateHintIcon(std::shared_ptr<engine::ui::Sprite> img) {
    if (!hintIcon) return;
    hintIcon->gameObject()->SetActive(true);
    hintIcon->sprite = std::move(img);
    // Restarting the tween replays the animation even if the icon was already visible.
    UITween::Restart(*hintIcon->gameObject(), "Start");
}

void UIManager::UpdateHintText(std::string str) {
    if (!HintMessage) return;
    HintMessage->gameObject()->SetActive(true);
    HintMessage->text = std::move(str);
    UITween::Restart(*HintMessage->gameObject(), "Start");
}

void UIManager::MissionMessage(std::string str) {
    Show(missionStatement, true);
    Show(MissionTxt, true);
    // Show tolerates a missing widget but the text assignment does not, hence the separate test;
    // the objective methods below follow the same pattern.
    if (MissionTxt) MissionTxt->text = std::move(str);
}

void UIManager::UpdateObjTitle(std::string msg) {
    Show(objectiveIcon, true);
    Show(missionTitleTxt, true);
    if (missionTitleTxt) missionTitleTxt->text = std::move(msg);
}

void UIManager::UpdateObjNumber(std::string num) {
    Show(objectiveNumber, true);
    if (objectiveNumber) objectiveNumber->text = std::move(num);
}

void UIManager::FireHeroModeUI(bool state) {
    Show(boostFwdBtn, state);
    Show(fireBallAttackBtn, state);
    Show(dashUpBtn, state);
    Show(dashDownBtn, state);
    Show(crosshairImg, state);
    // The cooldown image works the other way round: it is hidden while the fire controls are
    // shown. fireModeBtn is not touched here and has its own switch.
    Show(abilityCooldownImg, !state);
}

void UIManager::FireModeSwitch(bool state) { Show(fireModeBtn, state); }
void UIManager::FireBallAttack(bool state) { Show(fireBallAttackBtn, state); }
void UIManager::FireHeroDash(bool state) {
    Show(dashDownBtn, state);
    Show(dashUpBtn, state);
}

void UIManager::FocusAttack(int num) {
    // All buttons are hidden before the index is checked, so an invalid number leaves none
    // showing. With three buttons, 0 to 2 are valid.
    for (auto& b : focusAttackBtns) Show(b, false);
    if (num < 0 || size_t(num) >= focusAttackBtns.size()) {
        Log::Error("UIManager.FocusAttack: no focus attack button " + std::to_string(num) + " (there are " +
                   std::to_string(focusAttackBtns.size()) + ")");
        return;
    }
    Show(focusAttackBtns[size_t(num)], true);
}

void UIManager::DisableAllFocusBtns() {
    for (auto& b : focusAttackBtns) Show(b, false);
}

// The argument is inverted: true hides the controls. This switches the whole object off and does
// not change the opacity that TickUpdate animates.
void UIManager::FocusAttackHudFader(bool value) { Show(ControlsGroup, !value); }

// Passing true locks the button and empties the image, and Update then refills it. Update passes
// false when the image is full, which unlocks the button and stops the refill.
void UIManager::AbilityCooldownStart(bool val) {
    if (abilityBtn) abilityBtn->interactable = !val;
    if (val && abilityCooldownImg) abilityCooldownImg->fillAmount = 0;
    isAbilityCooldown = val;
}

// Shows a hit on the objective and returns true when its health runs out. totalHealth is the
// health before this hit: with 80 and a value of 30 the slider ends at 50, provided its range
// allows 80. Without a slider the result is false.
bool UIManager::ObjSliderHit(float value, float totalHealth) {
    bool destroyed = false;
    if (objectiveSlider) {
        float old = objectiveSlider->value;
        objectiveSlider->SetValue(totalHealth);
        objectiveSlider->SetValue(objectiveSlider->value - value);
        // Uses the value from before the hit, on a scale of 100 plus a small lead: an old value of
        // 80 gives a fill of 0.85.
        if (TweenSlider) TweenSlider->fillAmount = old / 100.0f + 0.05f;
        Show(objectiveSlider, true);
        if (objectiveSlider->value <= 0) {
            destroyed = true;
            Show(objectiveSlider, false);
        }
    }
    Log::Info("took " + FloatText(value) + " damage!!!");
    return destroyed;
}

void UIManager::PlayerSliderDamage(float value) {
    if (playerHealthSlider) {
        // The slider itself holds the player's health, so damage accumulates in its value, unlike
        // ObjSliderHit, which receives the health from its caller.
        playerHealthSlider->SetValue(playerHealthSlider->value - value);
        // The bar and the icon appear with the first hit that finds the bar hidden.
        if (!playerHealthSlider->gameObject()->activeSelf()) {
            Show(playerHealthSlider, true);
            Show(playerIcon, true);
        }
        if (playerHealthSlider->value <= 0) {
            Log::Info("PLAYER DED YO!");
            if (auto* am = ActivityManager::Instance())
                if (am->currentActivity) am->currentActivity->ActivityFailed();
        }
    }
    Log::Info("Player took " + FloatText(value) + " damage!!!");
}

float UIManager::BoolFloat(bool Value, float PositiveValue, float NegativeValue) {
    return Value ? PositiveValue : NegativeValue;
}

// Just the positive value is compared, so anything not close to it counts as false. FloatBool(1,
// 1, 0) is true, and 0.5 in place of the first 1 gives false.
bool UIManager::FloatBool(float value, float PositiveValue, float) { return Approximately(value, PositiveValue); }

void UIManager::ChangeScene(const std::string& sceneName) { StartRoutine(SceneChangeRoutine(sceneName)); }

// The name is taken by value because the routine outlives the call that started it and needs its
// own copy after the wait.
Routine UIManager::SceneChangeRoutine(std::string sceneName) {
    // Game time is restored first, so a change requested from a paused end panel does not carry
    // the pause along; the transition is requested one frame later.
    Time::setTimeScale(1);
    co_await NextFrame{};
    ScreenTransition::Request(sceneName, newtrans, 0);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "UIManager", [](engine::TypeRegistry& r) {
    // Keep this list in step with the UIManager entry in SpineTypes.cpp, which names the same
    // members. BoolFloat, FloatBool and ObjSliderHit return values and are not exposed by name.
    r.Component<UIManager>("UIManager")
        .Field("InitFromGameManager", &UIManager::InitFromGameManager)
        .Field("ActionButton", &UIManager::ActionButton)
        .Field("ControlsGroup", &UIManager::ControlsGroup)
        .Field("HUDIndicatorGroup", &UIManager::HUDIndicatorGroup)
        .Field("TimelineCanvas", &UIManager::TimelineCanvas)
        .Field("HintPanel", &UIManager::HintPanel)
        .Field("fireModeBtn", &UIManager::fireModeBtn)
        .Field("boostFwdBtn", &UIManager::boostFwdBtn)
        .Field("fireBallAttackBtn", &UIManager::fireBallAttackBtn)
        .Field("dashUpBtn", &UIManager::dashUpBtn)
        .Field("dashDownBtn", &UIManager::dashDownBtn)
        .Field("crosshairImg", &UIManager::crosshairImg)
        .Field("abilityBtn", &UIManager::abilityBtn)
        .Field("abilityCooldownImg", &UIManager::abilityCooldownImg)
        .Field("focusAttackBtns", &UIManager::focusAttackBtns)
        .Field("playerIcon", &UIManager::playerIcon)
        .Field("playerHealthSlider", &UIManager::playerHealthSlider)
        .Field("missionStatement", &UIManager::missionStatement)
        .Field("MissionRewardTxt", &UIManager::MissionRewardTxt)
        .Field("MissionCompletePanel", &UIManager::MissionCompletePanel)
        .Field("MissionFailedPanel", &UIManager::MissionFailedPanel)
        .Field("PausePanel", &UIManager::PausePanel)
        .Field("T", &UIManager::T)
        .Field("MissionTxt", &UIManager::MissionTxt)
        .Field("objectiveIcon", &UIManager::objectiveIcon)
        .Field("missionTitleTxt", &UIManager::missionTitleTxt)
        .Field("objectiveNumber", &UIManager::objectiveNumber)
        .Field("objectiveSlider", &UIManager::objectiveSlider)
        .Field("TweenSlider", &UIManager::TweenSlider)
        .Field("hintIcon", &UIManager::hintIcon)
        .Field("HintMessage", &UIManager::HintMessage)
        .Field("ButtonSound", &UIManager::ButtonSound)
        .Field("NextLevelBtn", &UIManager::NextLevelBtn)
        .Field("RandomLevelBtn", &UIManager::RandomLevelBtn)
        .Field("newtrans", &UIManager::newtrans)
        .Field("TutorialUI", &UIManager::TutorialUI)
        .Method("Init", &UIManager::Init)
        .Method("Focus", &UIManager::Focus)
        .Method("MissionComplete", &UIManager::MissionComplete)
        .Method("MissionFailed", &UIManager::MissionFailed)
        .Method("Restart", &UIManager::Restart)
        .Method("Next", &UIManager::Next)
        .Method("RandomLevel", &UIManager::RandomLevel)
        .Method("SkipLevel", &UIManager::SkipLevel)
        .Method("LoadScene", &UIManager::LoadScene)
        .Method("Resume", &UIManager::Resume)
        .Method("TimeRevert", &UIManager::TimeRevert)
        .Method("TimelineCanvasHandle", &UIManager::TimelineCanvasHandle)
        .Method("PressButton", &UIManager::PressButton)
        .Method("rateUs", &UIManager::rateUs)
        .Method("UITutorialOn", &UIManager::UITutorialOn)
        .Method("ChangeHint", &UIManager::ChangeHint)
        .Method("UpdateHintIcon", &UIManager::UpdateHintIcon)
        .Method("UpdateHintText", &UIManager::UpdateHintText)
        .Method("MissionMessage", &UIManager::MissionMessage)
        .Method("UpdateObjTitle", &UIManager::UpdateObjTitle)
        .Method("UpdateObjNumber", &UIManager::UpdateObjNumber)
        .Method("FireHeroModeUI", &UIManager::FireHeroModeUI)
        .Method("FireModeSwitch", &UIManager::FireModeSwitch)
        .Method("FireBallAttack", &UIManager::FireBallAttack)
        .Method("FireHeroDash", &UIManager::FireHeroDash)
        .Method("FocusAttack", &UIManager::FocusAttack)
        .Method("DisableAllFocusBtns", &UIManager::DisableAllFocusBtns)
        .Method("FocusAttackHudFader", &UIManager::FocusAttackHudFader)
        .Method("AbilityCooldownStart", &UIManager::AbilityCooldownStart)
        .Method("PlayerSliderDamage", &UIManager::PlayerSliderDamage);
});
}  // namespace

}  // namespace game
