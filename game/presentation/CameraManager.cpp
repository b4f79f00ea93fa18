/*
 * Turns look input into camera motion once per physics step: CameraInputCheck reads and scales the
 * axes, hands them to the orbit cameras, then moves and rotates the follow pivot. Init must come
 * first, since it detaches the pivot, captures its offset and clears the cameras' own input axes.
 * It is reached either through the game manager's init list or from Start, and initQueued_ keeps
 * it from being run by both. The resets work outside this step and write the camera headings and
 * the pivot directly.
 */
#include "game/presentation/CameraManager.h"

#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/OrbitCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/core/KelMethods.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/Settings.h"
#include "game/player/ControllerInputManager.h"

namespace game {

using namespace engine;

namespace {
// Euler pitch wraps at 360, so the allowed range is two pieces: 0 to 40 and 340 to 360.
constexpr float kPitchMax = 40;   // degrees, looking down
constexpr float kPitchMin = 340;  // degrees (-20), looking up
}  // namespace

CameraManager* CameraManager::Instance() {
    // Covers callers that ask before Awake has run, and searches again once the stored reference
    // is empty.
    if (!_Instance && Engine::HasCurrent()) _Instance.Reset(Engine::Current().FindObjectOfType<CameraManager>());
    return _Instance.get();
}

void CameraManager::Awake() {
    if (!_Instance) _Instance.Reset(this);
    // Without a game manager in the loaded scenes, Init runs at this manager's own first frame
    // instead of never.
    initQueued_ = InitFromGameManager && GameManager::Instance();
    if (initQueued_) RegisterInit(this, this);
}

void CameraManager::Start() {
    // Awake has already decided the route; running Init here as well would capture the offset from
    // a pivot that is no longer the player's child.
    if (!initQueued_) Init();
}

void CameraManager::AddUpdate() { AddToPhysicsStepList(this, this); }
void CameraManager::RemoveUpdate() { RemoveFromPhysicsStepList(this, this); }

void CameraManager::Init() {
    gameManager.Reset(GameManager::Instance());
    if (CameraBrain) camera.Reset(CameraBrain->GetComponent<Camera>());
    for (auto& cam : MainCamera) {
        if (!cam) continue;
        // They move only by the values SetCamerasValue writes.
        cam->headingAxis.inputAxisName.clear();
        cam->heightAxis.inputAxisName.clear();
    }
    if (MainCamera.size() < 2)
        Log::Error("CameraManager on '" + gameObject()->transform()->Path() + "' lists " +
                   std::to_string(MainCamera.size()) +
                   " orbit camera(s) in MainCamera; it needs at least two (entry 1 is the player's)");
    // With no player at this point, Controller stays unset and CameraInputCheck treats control as
    // allowed.
    if (Transform* player = PlayerTransform()) Controller.Reset(player->gameObject()->GetComponent<ControllerInputManager>());
    if (FollowTarget) {
        Transform* pivot = FollowTarget->transform();
        // Rotation and position are read before the detach, while they are still relative to the
        // parent. Read afterwards, the position would be a world position and useless as an
        // offset.
        m_PivotTargetRot = pivot->localRotation();
        FollowTargetOffset = pivot->localPosition();
        pivot->SetParent(nullptr, true);
    }
}

Transform* CameraManager::PlayerTransform() const {
    // Falls back to the global instance, so the player can be found before Init has filled
    // gameManager.
    GameManager* gm = gameManager ? gameManager.get() : GameManager::Instance();
    if (!gm || !gm->Player) return nullptr;
    return gm->Player->transform();
}

OrbitCamera* CameraManager::PlayerFreeLook() const { return MainCamera.size() > 1 ? MainCamera[1].get() : nullptr; }

// The test against 180 tells looking up from looking down: 300 becomes 340, 60 becomes 40, while
// 350 and 20 pass unchanged.
float CameraManager::LimitPitch(float p) {
    if (p > 180 && p < kPitchMin) return kPitchMin;
    if (p > kPitchMax && p < 180) return kPitchMax;
    return p;
}

// fmod keeps the sign of its input and leaves a value strictly between -360 and 360, so one
// correction is enough: 270 gives -90, and -180 gives 180.
float CameraManager::SignedYaw(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a <= -180) a += 360;
    if (a > 180) a -= 360;
    return a;
}

void CameraManager::CameraInputCheck() {
    if (Controller && !Controller->CanControl) {
        // Zeros are written on purpose: the cameras would otherwise keep the last input value and
        // go on turning. The pivot is not moved either while control is off.
        SetCamerasValue(0, 0);
        x = y = 0;
        return;
    }
    // The player's look speed (percent) and, when they asked for it, vertical look turned over.
    const float sensitivity = float(Settings::Get(PrefKeys::CameraSensitivity)) / 100.0f;
    x = Input::GetAxis("Mouse X") * sensitivity;
    y = Input::GetAxis("Mouse Y") * sensitivity * (Settings::Get(PrefKeys::InvertY) != 0 ? -1.0f : 1.0f);
    SetCamerasValue(x, y);

    Transform* player = PlayerTransform();
    if (!player || !FollowTarget) {
        if (!warnedNoPlayer_)
            Log::Warning("CameraManager on '" + gameObject()->transform()->Path() +
                         "' has no player or no FollowTarget; the camera pivot is not moved");
        warnedNoPlayer_ = true;
        return;
    }
    Transform* pivot = FollowTarget->transform();
    // The detached pivot no longer follows by parenting, so it is placed anew each step. The
    // offset is added in world axes and does not turn with the player.
    pivot->setPosition(player->position() + FollowTargetOffset);

    m_LookAngle = x * m_TurnSpeed;
    // Negated because positive pitch looks down: with m_TurnSpeed 1.5, a y of 2 gives -3 degrees,
    // which tilts upward.
    m_TiltAngle = -y * m_TurnSpeed;
    m_PivotTargetRot = math::Euler({m_TiltAngle, m_LookAngle, 0});
    const Quat target = pivot->rotation() * m_PivotTargetRot;
    // The product is the share of this step's turn that is applied, for example 10 times 0.02 s
    // gives a fifth of it.
    if (m_TurnSmoothing > 0)
        pivot->setRotation(math::Slerp(pivot->rotation(), target, m_TurnSmoothing * Time::deltaTime()));
    else
        pivot->setRotation(target);

    // Combining yaw and pitch increments lets roll creep in, so roll is set to 0 here along with
    // the pitch limit.
    const Vec3 e = pivot->localEulerAngles();
    pivot->setLocalEulerAngles({LimitPitch(e.x), e.y, 0});
}

void CameraManager::SetCamerasValue(float xValue, float yValue) {
    for (auto& cam : MainCamera) {
        if (!cam) continue;
        cam->headingAxis.inputAxisValue = xValue;
        cam->heightAxis.inputAxisValue = yValue;
    }
}

void CameraManager::Shake() { DefaultCameraShaker->GenerateImpulse(); }

void CameraManager::ChangeCameraUpdateMode(BrainUpdateMethod method) { CameraBrain->SetUpdateMethod(method); }

void CameraManager::BlendModeChange(const CameraBlendDefinition& Blend) { CameraBrain->SetDefaultBlend(Blend); }

void CameraManager::CameraReset() {
    Transform* player = PlayerTransform();
    if (!player) return;
    KelMethods::LookAt(player->position() + player->forward(), FollowTarget->transform());
}

void CameraManager::CameraResetBack() {
    Transform* player = PlayerTransform();
    if (!player) return;
    // The yaw is made signed before it goes into the heading axes: a player facing 270 degrees
    // gives -90.
    const float yaw = SignedYaw(player->localEulerAngles().y);
    for (auto& cam : MainCamera)
        if (cam) cam->headingAxis.value = yaw;
    // The loop above turns only the orbit cameras; this call brings the pivot round to the
    // player's facing too.
    CameraReset();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "CameraManager", [](engine::TypeRegistry& r) {
    r.Component<CameraManager>("CameraManager")
        .Field("InitFromGameManager", &CameraManager::InitFromGameManager)
        .Field("CameraBrain", &CameraManager::CameraBrain)
        .Field("MainCamera", &CameraManager::MainCamera)
        .Field("DefaultCameraShaker", &CameraManager::DefaultCameraShaker)
        .Field("FollowTarget", &CameraManager::FollowTarget)
        .Field("m_TurnSpeed", &CameraManager::m_TurnSpeed)
        .Field("m_TurnSmoothing", &CameraManager::m_TurnSmoothing)
        .Method("Init", &CameraManager::Init)
        .Method("Shake", &CameraManager::Shake)
        .Method("ChangeCameraUpdateMode", &CameraManager::ChangeCameraUpdateMode)
        .Method("CameraReset", &CameraManager::CameraReset)
        .Method("CameraResetBack", &CameraManager::CameraResetBack)
        .Method("CameraRotateTo", &CameraManager::CameraRotateTo);
});
}  // namespace

}  // namespace game
