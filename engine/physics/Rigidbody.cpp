/*
 * Holds a body's side of the exchange with the physics world. Calls from game code do not touch
 * the simulation: they add to pending sums or set request flags in the component, which wait there
 * for the next step. Pose queries answer from the last step's results once the body has been
 * simulated, and from the transform until then. Enabling registers the body with the current
 * engine's world, if there is one.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
Rigidbody::~Rigidbody() {
    // Unregister clears world_, so of OnDisable, OnDestroy and this destructor only the first to
    // run does the work.
    if (world_) world_->Unregister(this);
}

void Rigidbody::OnEnable() {
    // With no engine or no physics world the body stays unregistered; a world created later picks
    // up enabled bodies itself.
    if (!Engine::HasCurrent()) return;
    if (auto* w = Engine::Current().GetService<PhysicsWorld>()) w->Register(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->Unregister(this);
}

void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    // Marks the value as set by code, even if it equals the old one. velocity() returns it at
    // once.
    velocitySet_ = true;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    angularVelocitySet_ = true;
}

Vec3 Rigidbody::position() const { return simulated_ ? bodyPosition_ : transform()->position(); }
Quat Rigidbody::rotation() const { return simulated_ ? bodyRotation_ : transform()->rotation(); }
// Until the first step this is the transform's position, which may differ from the true centre of
// mass.
Vec3 Rigidbody::worldCenterOfMass() const { return simulated_ ? centerOfMass_ : transform()->position(); }

// Calls add up within their mode: two Force calls of 10 along x leave 20 pending. The modes have
// separate sums because mass counts in only some of them.
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: force_ += f; break;
        case ForceMode::Acceleration: acceleration_ += f; break;
        case ForceMode::Impulse: impulse_ += f; break;
        case ForceMode::VelocityChange: velocityChange_ += f; break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& point, ForceMode mode) {
    AddForce(f, mode);
    // The lever arm runs from the centre of mass to the point. A force of (0, 0, 10) applied 2 m
    // along +x gives a torque of (0, -20, 0).
    AddTorque(glm::cross(point - worldCenterOfMass(), f), mode);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: torque_ += t; break;
        case ForceMode::Acceleration: angularAcceleration_ += t; break;
        case ForceMode::Impulse: angularImpulse_ += t; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += t; break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Vec3 com = worldCenterOfMass();
    float distance = glm::length(com - centre);
    if (radius > 0 && distance >= radius) return;
    // Falloff uses the distance to the real centre, not the lowered one. With radius 10 and
    // distance 4 it is 0.6, so a force of 100 becomes 60.
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Affects direction only. With centre at the origin, the body at (3, 0, 0) and a modifier of
    // 4, away is (3, 4, 0) and the push points along (0.6, 0.8, 0).
    Vec3 from = centre - Vec3(0, upwardsModifier, 0);
    Vec3 away = com - from;
    float len = glm::length(away);
    // A body right at the lowered centre has no direction to normalise, so it is pushed straight
    // up.
    Vec3 dir = len > 1e-6f ? away / len : Vec3(0, 1, 0);
    AddForce(dir * (explosionForce * falloff), mode);
}

// Only the latest target is kept; a second call before the step replaces the first.
void Rigidbody::MovePosition(const Vec3& p) {
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quat& q) {
    moveRotation_ = q;
    hasMoveRotation_ = true;
}

// Sleep and WakeUp cancel each other's request, so the last call wins. IsSleeping() does not
// change here.
void Rigidbody::Sleep() {
    sleepRequest_ = true;
    wakeRequest_ = false;
    velocity_ = angularVelocity_ = Vec3(0.0f);
}

void Rigidbody::WakeUp() {
    wakeRequest_ = true;
    sleepRequest_ = false;
}

namespace {
const TypeRegistrar registrar(kPhysicsTypes, "Rigidbody", [](TypeRegistry& r) {
    r.Enum<RigidbodyInterpolation>("RigidbodyInterpolation", {{"None", 0}, {"Interpolate", 1}, {"Extrapolate", 2}});
    // These numbers repeat the enum in the header and must change with it. The combined entries
    // are sums of the axis bits: 14 is 2 + 4 + 8, 112 is 16 + 32 + 64, and 126 is both together.
    r.Enum<RigidbodyConstraints>("RigidbodyConstraints", {{"None", 0},
                                                          {"FreezePositionX", 2},
                                                          {"FreezePositionY", 4},
                                                          {"FreezePositionZ", 8},
                                                          {"FreezeRotationX", 16},
                                                          {"FreezeRotationY", 32},
                                                          {"FreezeRotationZ", 64},
                                                          {"FreezePosition", 14},
                                                          {"FreezeRotation", 112},
                                                          {"FreezeAll", 126}});
    r.Component<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("interpolation", &Rigidbody::interpolation)
        .Field("constraints", &Rigidbody::constraints)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Method("Sleep", &Rigidbody::Sleep);
});
}  // namespace

}  // namespace engine
