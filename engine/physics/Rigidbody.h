#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
struct Access;
}

enum class ForceMode {
    Force,           // newtons, applied over the next step (mass matters)
    Acceleration,    // m/s², applied over the next step (mass ignored)
    Impulse,         // newton-seconds, at once (mass matters)
    VelocityChange,  // m/s, at once (mass ignored)
};

// Axes a body may not move along or turn about (world axes). Combine with | and clear with & ~.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) { return RigidbodyConstraints(~uint32_t(a) & 126u); }
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a | b; }
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a & b; }
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) { return (uint32_t(set) & uint32_t(bits)) != 0; }

// How the transform shows the body between physics steps.
enum class RigidbodyInterpolation {
    None,         // the pose of the last step
    Interpolate,  // blended between the last two steps (one step behind, smooth)
    Extrapolate,  // the last step's pose carried forward by its velocity
};

// A simulated body. The colliders on its object and its children (down to the next Rigidbody)
// make its shape. The designer fields may be changed at any time; they take effect at the next
// physics step. Forces and impulses also act at the next step. Moving its transform from code
// moves the body (a kinematic body is carried there without pushing anything; MovePosition
// sweeps it so that it pushes dynamic bodies).
class Rigidbody final : public Component {
public:
    float mass = 1.0f;           // kg, positive
    float drag = 0.0f;           // linear damping, 1/s
    float angularDrag = 0.05f;   // angular damping, 1/s
    bool useGravity = true;
    bool isKinematic = false;    // moved only by its transform or MovePosition/MoveRotation
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Vec3 velocity() const { return velocity_; }  // m/s, world
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const { return angularVelocity_; }  // radians/s, world
    void setAngularVelocity(const Vec3& w);
    // The body's pose after the last step (what interpolation blends towards).
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);  // world axes
    // A push away from centre that falls off linearly to nothing at radius (radius 0: no
    // falloff). upwardsModifier lowers the apparent centre so the push also lifts.
    void AddExplosionForce(float explosionForce, const Vec3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    // Carries the body to a pose at the next step; a kinematic body pushes what is in its way.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    bool IsSleeping() const { return sleeping_; }
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Rigidbody() override;

private:
    friend struct physics_detail::Access;  // the physics world's bookkeeping
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyState* state_ = nullptr;

    Vec3 velocity_{0.0f}, angularVelocity_{0.0f};
    bool velocitySet_ = false, angularVelocitySet_ = false;
    // Pending for the next step, by kind.
    Vec3 force_{0.0f}, acceleration_{0.0f}, impulse_{0.0f}, velocityChange_{0.0f};
    Vec3 torque_{0.0f}, angularAcceleration_{0.0f}, angularImpulse_{0.0f}, angularVelocityChange_{0.0f};
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vec3 movePosition_{0.0f};
    Quat moveRotation_{1, 0, 0, 0};
    bool sleeping_ = false, sleepRequest_ = false, wakeRequest_ = false;
    // Last step's pose and centre of mass (world), refreshed by the world.
    bool simulated_ = false;
    Vec3 bodyPosition_{0.0f}, centerOfMass_{0.0f};
    Quat bodyRotation_{1, 0, 0, 0};
};

}  // namespace engine
