/*
 * Turns calls made by name from content into a manager lookup followed by a forwarded call. No
 * manager is cached here: HUD requests go through the UI helper, while fly mode, camera shake and
 * the player switch look up their own manager. When the lookup fails, the request is logged and
 * dropped, not queued for later. The state held here is the registered instance and the canvas
 * that Pause hides.
 */
#include "game/core/InstanceManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/presentation/AdsCall.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

namespace {

// The scene's UI manager; a gameplay scene without one is a content fault, reported per call.
UIManager* UI(const char* op) {
    // The lookup runs on every call, so callers must test the result before use. op serves the log
    // text alone; pass the calling method's name so the message points at the request that was
    // lost.
    UIManager* ui = UIManager::Instance();
    if (!ui) Log::Error(std::string("InstanceManager.") + op + ": there is no UIManager in the loaded scenes");
    return ui;
}

}  // namespace

void InstanceManager::Awake() {
    // The first instance to wake keeps the slot and a later one leaves it untouched, until the
    // reference is empty again or ResetInstance clears it.
    if (!_Instance) _Instance.Reset(this);
}

void InstanceManager::ChangeHint(std::string str) {
    if (auto* ui = UI("ChangeHint")) ui->ChangeHint(std::move(str));
}

void InstanceManager::AllOfFireControls(bool state) {
    if (auto* ui = UI("AllOfFireControls")) {
        // Both fire controls get the same state from a single lookup, so a missing UI manager is
        // logged once and changes neither of them.
        ui->FireHeroModeUI(state);
        ui->FireModeSwitch(state);
    }
}

void InstanceManager::MisionMessage(std::string str) {
    if (auto* ui = UI("MisionMessage")) ui->MissionMessage(std::move(str));
}

void InstanceManager::UpdateObjTitle(std::string str) {
    if (auto* ui = UI("UpdateObjTitle")) ui->UpdateObjTitle(std::move(str));
}

void InstanceManager::UpdateObjNumber(std::string str) {
    if (auto* ui = UI("UpdateObjNumber")) ui->UpdateObjNumber(std::move(str));
}

void InstanceManager::UpdateObjSlider(float) {}

void InstanceManager::UpdateHintIcon(std::shared_ptr<engine::ui::Sprite> img) {
    if (auto* ui = UI("UpdateHintIcon")) ui->UpdateHintIcon(std::move(img));
}

void InstanceManager::UpdateHintText(std::string str) {
    if (auto* ui = UI("UpdateHintText")) ui->UpdateHintText(std::move(str));
}

void InstanceManager::SkipLevel() {
    if (auto* ui = UI("SkipLevel")) {
        // PressButton comes first, as in Pause, so the press is handled before the level skip
        // begins.
        ui->PressButton();
        ui->SkipLevel();
    }
}

void InstanceManager::FireHeroModeUI(bool state) {
    if (auto* ui = UI("FireHeroModeUI")) ui->FireHeroModeUI(state);
}

void InstanceManager::FireModeSwitch(bool state) {
    if (auto* ui = UI("FireModeSwitch")) ui->FireModeSwitch(state);
}

void InstanceManager::FireBallAttack(bool state) {
    if (auto* ui = UI("FireBallAttack")) ui->FireBallAttack(state);
}

void InstanceManager::FireHeroDash(bool state) {
    if (auto* ui = UI("FireHeroDash")) ui->FireHeroDash(state);
}

void InstanceManager::Pause() {
    if (auto* ui = UI("Pause")) {
        ui->PressButton();
        // The panel is optional: without it the button press still goes through and the canvas
        // below is still hidden.
        if (ui->PausePanel) ui->PausePanel->SetActive(true);
    }
    // This stands outside the UI manager check, so the canvas is hidden even when no UI manager
    // was found. Nothing in this class shows it again; whatever resumes play has to do so.
    if (TimelineCanvas) TimelineCanvas->SetActive(false);
}

void InstanceManager::CustomFlyMode() {
    if (auto* gm = GameManager::Instance())
        gm->CustomFlyMode();
    else
        Log::Error("InstanceManager.CustomFlyMode: there is no GameManager in the loaded scenes");
}

void InstanceManager::CameraShake() {
    if (auto* cm = CameraManager::Instance())
        cm->Shake();
    else
        Log::Error("InstanceManager.CameraShake: there is no CameraManager in the loaded scenes");
}

void InstanceManager::SwitchPlayer(bool State) {
    auto* gm = GameManager::Instance();
    // Tests the manager before its Player field, since the field is reached through the manager.
    // Either one missing gives the same log line.
    if (!gm || !gm->Player) {
        Log::Error("InstanceManager.SwitchPlayer: there is no GameManager with a Player");
        return;
    }
    // Player refers to an Animator, so the switch acts on the whole game object that carries it,
    // not on the mesh alone.
    gm->Player->gameObject()->SetActive(State);
}

void InstanceManager::LastLevel() {
    if (auto* ui = UI("LastLevel")) {
        // Each button is checked separately, so a screen that has just one of them still gets its
        // half of the swap.
        if (ui->NextLevelBtn) ui->NextLevelBtn->gameObject()->SetActive(false);
        if (ui->RandomLevelBtn) ui->RandomLevelBtn->gameObject()->SetActive(true);
    }
}

// Neither ad call needs a UI manager or game manager. The rewarded call passes a string that
// differs from its method's name, so renaming the method must not change the string.
void InstanceManager::ShowAds() { CallAds("ShowAds"); }
void InstanceManager::ShowRewarded() { CallAds("ShowRewardedAd"); }

void InstanceManager::UITutorial() {
    if (auto* ui = UI("UITutorial")) ui->UITutorialOn();
}

namespace {
// Content reaches these methods through the quoted names, so a C++ rename must leave the strings
// as they are. A new event target needs its own entry here.
const engine::TypeRegistrar registrar(kGameTypes, "InstanceManager", [](engine::TypeRegistry& r) {
    r.Component<InstanceManager>("InstanceManager")
        .Field("TimelineCanvas", &InstanceManager::TimelineCanvas)
        .Method("ChangeHint", &InstanceManager::ChangeHint)
        .Method("AllOfFireControls", &InstanceManager::AllOfFireControls)
        .Method("MisionMessage", &InstanceManager::MisionMessage)
        .Method("UpdateObjTitle", &InstanceManager::UpdateObjTitle)
        .Method("UpdateObjNumber", &InstanceManager::UpdateObjNumber)
        .Method("UpdateObjSlider", &InstanceManager::UpdateObjSlider)
        .Method("UpdateHintIcon", &InstanceManager::UpdateHintIcon)
        .Method("UpdateHintText", &InstanceManager::UpdateHintText)
        .Method("SkipLevel", &InstanceManager::SkipLevel)
        .Method("FireHeroModeUI", &InstanceManager::FireHeroModeUI)
        .Method("FireModeSwitch", &InstanceManager::FireModeSwitch)
        .Method("FireBallAttack", &InstanceManager::FireBallAttack)
        .Method("FireHeroDash", &InstanceManager::FireHeroDash)
        .Method("Pause", &InstanceManager::Pause)
        .Method("CustomFlyMode", &InstanceManager::CustomFlyMode)
        .Method("CameraShake", &InstanceManager::CameraShake)
        .Method("SwitchPlayer", &InstanceManager::SwitchPlayer)
        .Method("LastLevel", &InstanceManager::LastLevel)
        .Method("ShowAds", &InstanceManager::ShowAds)
        .Method("ShowRewarded", &InstanceManager::ShowRewarded)
        .Method("UITutorial", &InstanceManager::UITutorial);
});
}  // namespace

}  // namespace game
