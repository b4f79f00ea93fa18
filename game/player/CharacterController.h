#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/player/MinMax.h"

namespace engine {
class Animator;
class Camera;
class CapsuleCollider;
class GrounderIK;
class OrbitCamera;
class Rigidbody;
}  // namespace engine

namespace game {

class ControllerInputManager;
class Grounder;
class HeroMode;
class HeroSounds;

// The game's humanoid locomotion for the hero and the AI walkers: ground check, walking and
// running by root motion or speed, turning, jumps with extra gravity, camera-facing flight,
// animator parameters, foot IK weight and the player camera's run field of view.
class CharacterController : public engine::Component {
public:
    // Designer fields: content sets them by these names, and CharacterController.cpp registers each one.
    engine::Ref<engine::Animator> m_Character;  // the visible model; the camera's follow and look-at target
    bool UseRootMotion = true;                  // grounded velocity from the animation's root motion
    float m_WalkMovementSpeed = 2;              // units/s below the run threshold, without root motion
    MinMax m_RunMovementSpeed{2, 5};            // units/s run range, without root motion
    float m_MovingTurnSpeed = 360;              // degrees/s per radian of turn at full forward amount
    float m_StationaryTurnSpeed = 180;          // degrees/s per radian of turn when standing
    float m_JumpPower = 12;                     // units/s vertical take-off speed
    float m_AirMovementSpeed = 5;               // units/s horizontal while airborne, times the forward amount
    float m_RunDampThreshold = 0.5f;            // seconds, damping of the "Run" parameter (0..1 in the editor)
    float m_MoveSpeedMultiplier = 1;            // scale of root-motion velocity
    float m_AnimSpeedMultiplier = 1;            // animator speed while grounded and moving
    float m_LeanAngle = 10;                     // degrees; kept for designers, nothing reads it
    uint32_t ForwardMask = 0;                   // layers that stop forward motion
    float ForwarCastHeight = 0;                 // units above the root of the forward obstacle ray
    float ForwarCastDistance = 0;               // units, length of the forward obstacle ray
    std::shared_ptr<Grounder> m_Grounder;       // without it Move does nothing
    float m_GravityMultiplier = 2;              // total gravity while airborne, in multiples of normal (1..4)
    float m_GroundCheckDistance = 0.2f;         // units: ground ray start above the root, and part of its length
    float m_GroundCheckDistanceOffset = 0.1f;   // units of ground ray below the root
    uint32_t GroundMask = 0;                    // what counts as ground (walking and flying)
    float m_FlyGroundCheckDistance = 0;         // units of clearance kept above ground while flying
    float m_FlyMoveSpeed = 20;                  // units/s
    float m_FlyBoostMoveSpeed = 60;             // units/s with boost
    std::vector<engine::Ref<engine::GameObject>> Trails;  // shown while flying fast

    // Run-time state.
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::Transform> m_Transform;
    engine::Ref<engine::CapsuleCollider> m_Capsule;
    bool m_IsGrounded = false;
    float m_TurnAmount = 0;     // radians, atan2(local x, local z)
    float m_ForwardAmount = 0;  // local z, 0 when blocked
    float m_FlyAmount = 0;      // local z, never blocked
    float m_RunAmount = 0;      // 0..100
    float m_OrigGroundCheckDistance = 0;
    float m_OrigGroundCheckOffsetDistance = 0;
    engine::Vec3 m_MoveDirection{0.0f};
    engine::Vec3 m_Direction{0.0f};
    engine::Vec3 FlyOffset{0.0f};
    engine::Ref<engine::GrounderIK> m_GrounderIK;
    bool m_Jumping = false;
    bool CanMoveForward = true;
    bool Interacting = false;
    engine::Ref<engine::Camera> m_Cam;
    float m_FlyUp = 0;
    engine::Ref<HeroMode> m_heroMode;
    engine::Ref<ControllerInputManager> m_ControllerInput;
    engine::Ref<engine::OrbitCamera> m_CamFreelook;
    bool m_Run = false;
    engine::Ref<HeroSounds> m_Sounds;  // on the same object, when the hero has movement sounds

    bool Fly() const { return fly_; }
    void setFly(bool value) { fly_ = value; }

    void Start() override;
    // One locomotion step: move is a world direction whose length is the intensity (longer than 1
    // is normalised); FlyUp is -1..1.
    void Move(engine::Vec3 move, bool jump, float FlyUp, bool Run);

    bool HandlesAnimatorMove() const override { return true; }
    void OnAnimatorMove() override;

    static constexpr float kWalkRunThreshold = 0.75f;  // forward amount above which it runs

private:
    void HandleGroundedMovement(bool jump);
    void HandleAirborneMovement();
    bool ForwardFree(const engine::Vec3& direction) const;
    void FlightStep();
    void UpdateAnimator(const engine::Vec3& local);
    bool fly_ = false;
    bool jumpedThisMove_ = false;
};

}  // namespace game
