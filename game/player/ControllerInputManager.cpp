/*
 * Turns polled input into one step of the character per tick. Init caches the camera transform and
 * the character; after that the frame list drives InputHandler, which the component joins when
 * enabled and leaves when disabled. Flight does not travel through Move's arguments: it is a flag
 * flipped on the character before Move is called, so that step already sees the new mode.
 */
#include "game/player/ControllerInputManager.h"

#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/player/CharacterController.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

void ControllerInputManager::AddUpdate() { AddToFrameList(this, this); }
void ControllerInputManager::RemoveUpdate() { RemoveFromFrameList(this, this); }

void ControllerInputManager::Init() {
    CameraManager* cm = CameraManager::Instance();
    if (cm && cm->CameraBrain)
        m_Cam.Reset(cm->CameraBrain->transform());
    else
        Log::Warning(
            "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
            "camera-relative controls.");
    m_Character.Reset(GetComponent<CharacterController>());
}

void ControllerInputManager::InputHandler() {
    if (!m_Character) {
        if (!warnedNoCharacter_)
            Log::Error("ControllerInputManager on '" + gameObject()->transform()->Path() +
                       "' has no CharacterController on its object; the player's input is ignored");
        // This path runs every tick while the character is missing, so the flag limits the error
        // to one log line.
        warnedNoCharacter_ = true;
        return;
    }
    if (!CanControl) {
        // The smoothed FlyUp is left as it was, so when control returns it continues from that
        // value.
        m_Character->Move(Vec3(0.0f), false, 0, false);
        return;
    }
    const float h = Input::GetAxisRaw("Horizontal");
    const float v = Input::GetAxisRaw("Vertical");
    // A request that is already set is kept; polling only adds to it, and the Move below consumes
    // it.
    if (!m_Jump) m_Jump = Input::GetButtonDown("Jump");
    m_Fly = Input::GetKeyDown(KeyCode::F) || Input::GetButtonDown("Fly");  // the button: pads and on-screen controls

    if (m_Cam) {
        // Dropping y before normalising keeps the forward speed the same whether the camera looks
        // level or partly down.
        m_CamForward = math::SafeNormalize(m_Cam->forward() * Vec3(1, 0, 1));
        m_Move = v * m_CamForward + h * m_Cam->right();
    } else {
        m_Move = v * math::kForward + h * math::kRight;
    }

    if (m_Fly) {
        ToggleCharacterFly();
        if (UIManager* ui = UIManager::Instance()) ui->FireHeroModeUI(m_Character->Fly());
    }

    m_Run = Input::GetButton("Run");
    // A full diagonal has length 1.41, which scales to 0.71 and stays under the character's run
    // threshold of 0.75. With "Run" it goes out at full length.
    m_Move *= m_Run ? 1.0f : kWalkScale;

    const bool sink = Input::GetKey(KeyCode::Q) || Input::GetButton("Sink");
    const bool rise = Input::GetKey(KeyCode::E) || Input::GetButton("Rise");
    // Sink wins when both directions are held.
    const float target = sink ? -1.0f : rise ? 1.0f : 0.0f;
    // Going from 0 to full takes 0.2 s, and from full sink to full rise 0.4 s; releasing the keys
    // eases back to 0 at the same rate.
    FlyUp = math::MoveTowards(FlyUp, target, kFlyUpRate * Time::deltaTime());

    m_Character->Move(m_Move, m_Jump, FlyUp, m_Run);
    m_Jump = false;
}

void ControllerInputManager::CustomFly(bool val) {
    m_Fly = val;
    // The argument is a request, not a target state: true during flight ends it, and false leaves
    // the mode alone.
    if (val) ToggleCharacterFly();
}

void ControllerInputManager::ToggleCharacterFly() {
    if (!m_Character) m_Character.Reset(GetComponent<CharacterController>());  // called before the first frame
    m_Character->setFly(!m_Character->Fly());
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ControllerInputManager", [](engine::TypeRegistry& r) {
    r.Component<ControllerInputManager>("ControllerInputManager")
        .Field("CanControl", &ControllerInputManager::CanControl)
        .Method("CustomFly", &ControllerInputManager::CustomFly);
});
}  // namespace

}  // namespace game
