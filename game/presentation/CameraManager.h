#pragma once
#include <vector>

#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/IGameManagerInit.h"
#include "game/core/IUpdateOptimizer.h"

namespace engine {
class Camera;
class ImpulseSource;
class OrbitCamera;
}  // namespace engine

namespace game {

class ControllerInputManager;
class GameManager;

// The gameplay camera layer: feeds the look input to the player's orbit cameras every physics
// step, carries and turns the follow pivot (pitch kept within -20..40 degrees), and offers
// shake, resets and the brain's blend and update method.
class CameraManager : public engine::Component, public IUpdateOptimizer, public IGameManagerInit {
public:
    // Designer fields: content sets them by these names, and CameraManager.cpp registers each one.
    bool InitFromGameManager = true;  // true: Init from the game manager's init list; false: at the first frame
    engine::Ref<engine::CameraBrain> CameraBrain;
    std::vector<engine::Ref<engine::OrbitCamera>> MainCamera;  // at least two; entry 1 is the player's
    engine::Ref<engine::ImpulseSource> DefaultCameraShaker;
    engine::Ref<engine::GameObject> FollowTarget;  // pivot, a child of the player until Init detaches it
    float m_TurnSpeed = 1.5f;                       // degrees per unit of look input per physics step
    float m_TurnSmoothing = 0;                      // 1/s; 0 or less: no smoothing

    // Run-time state.
    engine::Vec3 FollowTargetOffset{0.0f};  // world offset of the pivot from the player, captured at Init
    engine::Ref<engine::Camera> camera;
    engine::Ref<GameManager> gameManager;
    engine::Ref<ControllerInputManager> Controller;
    float x = 0, y = 0;                  // last look input
    float m_LookAngle = 0, m_TiltAngle = 0;  // degrees, last yaw and pitch increments
    engine::Quat m_PivotTargetRot{1, 0, 0, 0};

    static CameraManager* Instance();
    static void ResetInstance() { _Instance.Reset(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void AddUpdate() override;     // physics-step list
    void RemoveUpdate() override;
    void TickUpdate() override { CameraInputCheck(); }
    void Init() override;

    void CameraInputCheck();
    void SetCamerasValue(float x, float y);
    void Shake();
    void ChangeCameraUpdateMode(engine::BrainUpdateMethod method);
    void BlendModeChange(const engine::CameraBlendDefinition& Blend);
    void CameraReset();
    void CameraResetBack();
    void CameraRotateTo(float X) { (void)X; }

    // The player's free-look camera (entry 1 of MainCamera), or null when the list is too short.
    engine::OrbitCamera* PlayerFreeLook() const;
    // The pitch limit on a local Euler pitch in [0, 360): (180, 340) -> 340, (40, 180) -> 40.
    static float LimitPitch(float p);
    // A yaw in degrees as a signed angle in (-180, 180].
    static float SignedYaw(float degrees);

private:
    engine::Transform* PlayerTransform() const;
    bool warnedNoPlayer_ = false;
    bool initQueued_ = false;  // Init is on the game manager's init list
    static inline engine::Ref<CameraManager> _Instance;
};

}  // namespace game
