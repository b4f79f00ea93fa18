#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Rigidbody;

// One point where two colliders touch.
struct ContactPoint {
    Vec3 point{0.0f};          // world, metres
    Vec3 normal{0, 1, 0};      // world, unit, from the other collider towards this one
    float separation = 0;      // metres; negative while the two overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What OnCollisionEnter receives: the collider that was hit, seen from the receiver's side.
struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<Rigidbody> rigidbody;    // the other collider's body; null when it is static
    Ref<GameObject> gameObject;  // the other collider's object
    Ref<Transform> transform;    // the other body's transform, else the other collider's
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{0.0f};  // this side's velocity minus the other's before the step, m/s
    Vec3 impulse{0.0f};           // total impulse the step applied to this side, N·s

    const std::string& tag() const { return gameObject->tag(); }  // the other object's tag
    bool CompareTag(std::string_view t) const { return gameObject && gameObject->CompareTag(t); }
};

}  // namespace engine
