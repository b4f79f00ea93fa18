/*
 * Runs the focus shot as a coroutine that switches the camera, the HUD focus and the player's
 * control in step with a chain of delays. A shot ends either by itself in FocusRoutine or, when
 * held, through FocusEndRoutine; both finish in GiveControlBack. The brain's default blend and the
 * controller's CanControl flag are shared with the rest of the game, and their earlier values are
 * not saved or restored.
 */
#include "game/presentation/CameraFocus.h"

#include "engine/animation/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/player/ControllerInputManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

namespace {
constexpr float kEndSettle = 0.1f;  // seconds between the end blend being set and the camera leaving

// Without a camera manager or a brain the blend is left as it is and the shot carries on.
void SetBrainBlend(const CameraBlendDefinition& b) {
    CameraManager* cm = CameraManager::Instance();
    if (cm && cm->CameraBrain) cm->CameraBrain->SetDefaultBlend(b);
}

void SetPlayerControl(bool canControl) {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->Controller) gm->Controller->CanControl = canControl;
}

void UIFocus(bool focus) {
    if (UIManager* ui = UIManager::Instance()) ui->Focus(focus);
}
}  // namespace

// The focus camera starts switched off, so it cannot compete for the view before a shot begins.
void CameraFocus::Start() { SetCameraLive(false); }

// A camera on this very object is switched as a component, so the shot's own routine survives.
void CameraFocus::SetCameraLive(bool live) {
    VirtualCameraBase* cam = VirtualCameraFocus.get();
    if (!cam) return;
    if (cam->gameObject() == gameObject())
        cam->setEnabled(live);
    else
        cam->gameObject()->SetActive(live);
}

void CameraFocus::Focus() { StartRoutine(FocusRoutine()); }
void CameraFocus::FocusEnd() { StartRoutine(FocusEndRoutine()); }

// The end events run before the HUD and the control flag are set, so these two have the last word
// over what a listener did to them. With OnControls false the HUD stays focused and the player
// stays locked.
void CameraFocus::GiveControlBack() {
    On_VirtualCameraFocus_End.Invoke();
    UIFocus(!OnControls);
    SetPlayerControl(OnControls);
}

Routine CameraFocus::FocusRoutine() {
    co_await WaitForSeconds{StartDelay};
    // The blend has to be in place before the camera goes live, because the switch is what makes
    // the brain blend.
    SetBrainBlend(BlendModeStart);
    SetCameraLive(true);
    VirtualCameraFocus->SetPriority(Priority);
    GameManager* gm = GameManager::Instance();
    if (gm && gm->Player) {
        if (FollowPlayer) VirtualCameraFocus->SetFollow(gm->Player->transform());
        if (LookAtPlayer) VirtualCameraFocus->SetLookAt(gm->Player->transform());
    }
    UIFocus(OffControls);
    SetPlayerControl(!OffControls);

    co_await WaitForSeconds{StartEventDelay};
    On_VirtualCameraFocus_Start.Invoke();

    // The waits add up: with the default delays of 0 and a FocusTimer of 5, the camera leaves
    // about 5.1 s after Focus.
    co_await WaitForSeconds{FocusTimer};
    SetBrainBlend(BlendModeEnd);

    co_await WaitForSeconds{kEndSettle};
    // A held shot stops here with the camera still live and the end blend already set, which is
    // why FocusEndRoutine sets no blend itself.
    if (EndManually) co_return;
    SetCameraLive(false);
    if (VirtualCameraFocus) VirtualCameraFocus->SetPriority(0);

    co_await WaitForSeconds{EndEventDelay};
    GiveControlBack();
}

Routine CameraFocus::FocusEndRoutine() {
    SetCameraLive(false);
    VirtualCameraFocus->SetPriority(0);
    co_await WaitForSeconds{EndEventDelay};
    GiveControlBack();
    // Comes last, after the end events and the return of control. An automatic ending does not
    // touch the object's active state.
    gameObject()->SetActive(!DisableAtEnd);
}

namespace {
// Content refers to the fields by these strings, so renaming one here means changing the content
// as well.
const engine::TypeRegistrar registrar(kGameTypes, "CameraFocus", [](engine::TypeRegistry& r) {
    r.Component<CameraFocus>("CameraFocus")
        .Field("FocusTimer", &CameraFocus::FocusTimer)
        .Field("Priority", &CameraFocus::Priority)
        .Field("BlendModeStart", &CameraFocus::BlendModeStart)
        .Field("BlendModeEnd", &CameraFocus::BlendModeEnd)
        .Field("OffControls", &CameraFocus::OffControls)
        .Field("OnControls", &CameraFocus::OnControls)
        .Field("StartDelay", &CameraFocus::StartDelay)
        .Field("StartEventDelay", &CameraFocus::StartEventDelay)
        .Field("EndEventDelay", &CameraFocus::EndEventDelay)
        .Field("EndManually", &CameraFocus::EndManually)
        .Field("VirtualCameraFocus", &CameraFocus::VirtualCameraFocus)
        .Field("FollowPlayer", &CameraFocus::FollowPlayer)
        .Field("LookAtPlayer", &CameraFocus::LookAtPlayer)
        .Field("DisableAtEnd", &CameraFocus::DisableAtEnd)
        .Field("On_VirtualCameraFocus_Start", &CameraFocus::On_VirtualCameraFocus_Start)
        .Field("On_VirtualCameraFocus_End", &CameraFocus::On_VirtualCameraFocus_End)
        .Method("Focus", &CameraFocus::Focus)
        .Method("FocusEnd", &CameraFocus::FocusEnd);
});
}  // namespace

}  // namespace game
