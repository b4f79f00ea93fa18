#include "game/player/CharacterController.h"

#include <cmath>

#include "engine/animation/AnimationService.h"
#include "engine/animation/Animator.h"
#include "engine/animation/GrounderIK.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/OrbitCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"
#include "game/player/ControllerInputManager.h"
#include "game/player/GroundRays.h"
#include "game/player/Grounder.h"
#include "game/player/HeroMode.h"
#include "game/player/HeroSounds.h"
#include "game/presentation/CameraManager.h"

namespace game {

using namespace engine;
using RC = RigidbodyConstraints;

namespace {
constexpr float kFixedFade = 0.1f;       // seconds of the "Jump" and "Land" cross-fades
constexpr float kParamDamp = 0.1f;       // seconds of damping of the animator floats
constexpr float kUprightRate = 15;       // 1/s, back to yaw-only rotation
constexpr float kIKWeightRate = 2;       // weight units per second
constexpr float kFovRate = 100;          // degrees per second
constexpr float kFovRun = 60, kFovWalk = 40;  // degrees
constexpr float kFlyLift = 0.5f;         // units per second of lift near the ground while flying
constexpr float kRisingCheck = 0.01f;    // units of ground check while rising

float Clamp01(float v) { return math::Clamp01(v); }
}  // namespace

void CharacterController::Start() {
    m_Animator.Reset(GetComponent<Animator>());
    m_Rigidbody.Reset(GetComponent<Rigidbody>());
    m_Capsule.Reset(GetComponent<CapsuleCollider>());
    m_GrounderIK.Reset(gameObject()->GetComponentInChildren<GrounderIK>(true));
    m_ControllerInput.Reset(GetComponent<ControllerInputManager>());
    if (m_Rigidbody) {
        m_Rigidbody->useGravity = true;
        m_Rigidbody->constraints = RC::FreezeRotation;
    }
    m_Transform.Reset(transform());
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    m_OrigGroundCheckOffsetDistance = m_GroundCheckDistanceOffset;
    if (CameraManager* cm = CameraManager::Instance()) {
        if (cm->CameraBrain) m_Cam.Reset(cm->CameraBrain->GetComponent<Camera>());
        m_CamFreelook.Reset(cm->PlayerFreeLook());
    }
    m_heroMode.Reset(gameObject()->GetComponentInChildren<HeroMode>(true));
    m_Sounds.Reset(GetComponent<HeroSounds>());
    if (!m_Grounder) Log::Error("There is No Grounder Assign To this Object");
    InstallGroundRays();  // foot IK then sees the same ground as the ground check
}

void CharacterController::Move(Vec3 move, bool jump, float FlyUp, bool Run) {
    if (!m_Grounder) return;
    Transform* t = m_Transform.operator->();
    const float dt = Time::deltaTime();

    if (Interacting) move = Vec3(0.0f);
    m_MoveDirection = move;
    if (glm::length(move) == 0.0f) m_MoveDirection = t->forward();
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    Vec3 local = t->InverseTransformDirection(move);

    m_Run = Run;
    if (Run && Fly()) local = Vec3(0, local.y, 1);  // boost: straight ahead at full intensity
    m_Direction = local;

    if (!Fly())
        m_IsGrounded = m_Grounder->Grounded(t, m_GroundCheckDistance, m_GroundCheckDistanceOffset, GroundMask, this);
    if (m_ControllerInput && m_ControllerInput->CanControl) m_Rigidbody->useGravity = !Fly();

    if (m_IsGrounded)
        HandleGroundedMovement(jump);
    else
        HandleAirborneMovement();

    CanMoveForward = ForwardFree(t->forward());
    m_ForwardAmount = CanMoveForward ? local.z : 0.0f;
    m_RunAmount = math::Lerp(0.0f, 100.0f, Clamp01(m_ForwardAmount));
    m_TurnAmount = std::atan2(local.x, local.z);
    m_FlyUp = FlyUp;
    m_FlyAmount = local.z;

    const float turnSpeed = math::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, Clamp01(m_ForwardAmount));
    t->setRotation(math::AngleAxis(m_TurnAmount * turnSpeed * dt, math::kUp) * t->rotation());

    FlightStep();
    UpdateAnimator(local);
    if (m_Sounds)
        m_Sounds->Observe(jumpedThisMove_, m_IsGrounded, Fly(), m_ForwardAmount > 0.7f && Fly(),
                          m_Rigidbody ? m_Rigidbody->velocity().y : 0.0f);
    jumpedThisMove_ = false;

    if (!Fly()) {
        Quat q = t->rotation();
        Quat yaw(q.w, 0, q.y, 0);
        if (glm::length(glm::vec4(yaw.x, yaw.y, yaw.z, yaw.w)) > 1e-6f)
            t->setRotation(math::Slerp(q, glm::normalize(yaw), kUprightRate * dt));
    }

    if (m_heroMode) m_heroMode->HeroModeState(Fly());

    if (m_ControllerInput && m_ControllerInput->CanControl && m_GrounderIK) m_GrounderIK->setEnabled(!Fly());
    if (m_GrounderIK)
        m_GrounderIK->weight = math::MoveTowards(m_GrounderIK->weight, m_IsGrounded ? 1.0f : 0.5f, kIKWeightRate * dt);

    // Every walker, not only the player: a grounded body whose height gravity may still change
    // sinks until its capsule (0.4 m above the feet) rests on the ground.
    if (!m_IsGrounded || Fly())
        m_Rigidbody->constraints &= ~RC::FreezePositionY;
    else
        m_Rigidbody->constraints = RC::FreezeRotation | RC::FreezePositionY;

    // The player's camera answers only to the player (walkers without hero-mode visuals are AIs).
    if (!m_heroMode) return;
    if (m_CamFreelook) {
        const float target = m_ForwardAmount > kWalkRunThreshold ? kFovRun : kFovWalk;
        m_CamFreelook->fieldOfView = math::MoveTowards(m_CamFreelook->fieldOfView, target, kFovRate * dt);
    }
}

void CharacterController::HandleGroundedMovement(bool jump) {
    if (!(jump && m_IsGrounded)) return;
    m_Animator->CrossFadeInFixedTime("Jump", kFixedFade);
    m_GroundCheckDistance = 0;
    m_GroundCheckDistanceOffset = 0;
    m_Rigidbody->constraints &= ~RC::FreezePositionY;
    const Vec3 v = m_Rigidbody->velocity();
    m_Rigidbody->setVelocity({v.x, m_JumpPower, v.z});
    m_IsGrounded = false;
    m_Animator->applyRootMotion = false;
    jumpedThisMove_ = true;
}

void CharacterController::HandleAirborneMovement() {
    if (m_IsGrounded || Fly()) return;
    const Vec3 g = Physics::gravity();
    // As an acceleration, so the total is m_GravityMultiplier x gravity whatever the body's mass.
    m_Rigidbody->AddForce(g * m_GravityMultiplier - g, ForceMode::Acceleration);
    // While rising, a tiny check avoids catching the ground again; the saved reach returns once
    // the body moves down, so that landing is detected.
    if (m_Rigidbody->velocity().y < 0) {
        m_GroundCheckDistance = m_OrigGroundCheckDistance;
        m_GroundCheckDistanceOffset = m_OrigGroundCheckOffsetDistance;
    } else {
        m_GroundCheckDistance = kRisingCheck;
        m_GroundCheckDistanceOffset = kRisingCheck;
    }
}

bool CharacterController::ForwardFree(const Vec3& direction) const {
    if (!(ForwarCastDistance > 0)) return true;
    const Vec3 origin = m_Transform->position() + math::kUp * ForwarCastHeight;
    return !Physics::Raycast(origin, direction, ForwarCastDistance, ForwardMask, QueryTriggerInteraction::Ignore);
}

void CharacterController::FlightStep() {
    const bool trails = m_ForwardAmount > 0.7f && Fly();
    for (auto& tr : Trails)
        if (tr && tr->activeSelf() != trails) tr->SetActive(trails);
    if (!Fly()) return;
    // Flying counts as grounded so that OnAnimatorMove gets past its airborne branch to the flight
    // velocity.
    m_IsGrounded = true;
    if (m_Jumping) m_Rigidbody->setVelocity(Vec3(0.0f));
    Transform* t = m_Transform.operator->();
    if (m_Cam) {
        const Vec3 look = m_Cam->transform()->forward();
        if (glm::length(look) > 1e-6f) t->setRotation(math::LookRotation(look, math::kUp));
    }
    const float d = m_FlyGroundCheckDistance;
    // The ray starts d above the root and is 2d long, so it reaches d below; ground within that
    // reach lifts the body by 0.5 units per second.
    FlyOffset = t->position() + math::kUp * d;
    if (d > 0 && Physics::Raycast(FlyOffset, Vec3(0, -1, 0), 2 * d, GroundMask, QueryTriggerInteraction::Ignore))
        t->setPosition(t->position() + math::kUp * (kFlyLift * Time::deltaTime()));
}

void CharacterController::UpdateAnimator(const Vec3& local) {
    Animator& a = *m_Animator;
    const float dt = Time::deltaTime();
    m_Jumping = a.GetBool("Jumping");
    Interacting = a.GetBool("Interacting");
    a.SetFloat("Walk", local.z);
    a.SetFloat("Turn", local.x, kParamDamp, dt);
    a.SetFloat("FlyForward", m_FlyAmount, kParamDamp, dt);
    a.SetFloat("FlyUp", m_FlyUp, kParamDamp, dt);
    a.SetFloat("Run", m_ForwardAmount > kWalkRunThreshold ? m_RunAmount : 3.0f, m_RunDampThreshold, dt);
    a.SetBool("OnGround", m_IsGrounded);
    a.SetBool("CanMove", CanMoveForward);
    a.SetFloat("JumpHeight", m_IsGrounded ? 0.0f : m_Rigidbody->velocity().y, kParamDamp, dt);
    a.SetFloat("JumpForward", m_ForwardAmount, kParamDamp, dt);
    if (m_Jumping && m_IsGrounded && !a.GetCurrentAnimatorStateInfo(0).IsName("Land"))
        a.CrossFadeInFixedTime("Land", kFixedFade);
    a.SetFloat("AngleDeltaRad", 0);
    a.SetBool("IsFlying", Fly());
    a.speed = (m_IsGrounded && glm::length(local) > 0) ? m_AnimSpeedMultiplier : 1.0f;
}

void CharacterController::OnAnimatorMove() {
    if (!m_Rigidbody || !m_Transform || !m_Grounder) return;
    Transform* t = m_Transform.operator->();
    const float dt = Time::deltaTime();
    const Vec3 v = m_Rigidbody->velocity();
    Vec3 out;
    // This branch also takes a zero time step, which keeps the root-motion code below from
    // dividing by zero.
    if (!m_IsGrounded || m_Jumping || !(dt > 0)) {
        out = t->forward() * (m_AirMovementSpeed * m_ForwardAmount);
        out.y = v.y;
    } else if (Fly()) {
        const float speed = m_FlyAmount > 0.5f ? m_FlyBoostMoveSpeed : m_FlyMoveSpeed;
        out = (t->forward() * m_Direction.z + t->right() * m_Direction.x + t->up() * m_FlyUp) * speed;
    } else if (UseRootMotion) {
        // Displacement over time gives speed: 0.04 units in 0.02 seconds is 2 units per second at
        // a multiplier of 1. The vertical speed stays the body's own, so gravity still acts.
        out = m_Animator->deltaPosition() * m_MoveSpeedMultiplier / dt;
        out.y = v.y;
    } else {
        const float speed = m_ForwardAmount < kWalkRunThreshold
                                ? m_WalkMovementSpeed
                                : math::Lerp(m_RunMovementSpeed.min, m_RunMovementSpeed.max, Clamp01(m_RunAmount));
        out = t->forward() * (m_ForwardAmount * speed);
        out.y = v.y;
    }
    m_Rigidbody->setVelocity(out);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "CharacterController", [](engine::TypeRegistry& r) {
    r.Component<CharacterController>("CharacterController")
        .Field("m_Character", &CharacterController::m_Character)
        .Field("UseRootMotion", &CharacterController::UseRootMotion)
        .Field("m_WalkMovementSpeed", &CharacterController::m_WalkMovementSpeed)
        .Field("m_RunMovementSpeed", &CharacterController::m_RunMovementSpeed)
        .Field("m_MovingTurnSpeed", &CharacterController::m_MovingTurnSpeed)
        .Field("m_StationaryTurnSpeed", &CharacterController::m_StationaryTurnSpeed)
        .Field("m_JumpPower", &CharacterController::m_JumpPower)
        .Field("m_AirMovementSpeed", &CharacterController::m_AirMovementSpeed)
        .Field("m_RunDampThreshold", &CharacterController::m_RunDampThreshold)
        .Field("m_MoveSpeedMultiplier", &CharacterController::m_MoveSpeedMultiplier)
        .Field("m_AnimSpeedMultiplier", &CharacterController::m_AnimSpeedMultiplier)
        .Field("m_LeanAngle", &CharacterController::m_LeanAngle)
        .Field("ForwardMask", &CharacterController::ForwardMask)
        .Field("ForwarCastHeight", &CharacterController::ForwarCastHeight)
        .Field("ForwarCastDistance", &CharacterController::ForwarCastDistance)
        .Field("m_Grounder", &CharacterController::m_Grounder)
        .Field("m_GravityMultiplier", &CharacterController::m_GravityMultiplier)
        .Field("m_GroundCheckDistance", &CharacterController::m_GroundCheckDistance)
        .Field("m_GroundCheckDistanceOffset", &CharacterController::m_GroundCheckDistanceOffset)
        .Field("GroundMask", &CharacterController::GroundMask)
        .Field("m_FlyGroundCheckDistance", &CharacterController::m_FlyGroundCheckDistance)
        .Field("m_FlyMoveSpeed", &CharacterController::m_FlyMoveSpeed)
        .Field("m_FlyBoostMoveSpeed", &CharacterController::m_FlyBoostMoveSpeed)
        .Field("Trails", &CharacterController::Trails);
});
}  // namespace

}  // namespace game
