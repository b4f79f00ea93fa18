/*
 * Provides stateless helpers for aligning, smoothing, turning and nearest-object search. The Damp
 * overloads and the smoothed LookAt share DampFactor, and both LookAt overloads take their heading
 * from YawToward, applying it only when valid is true.
 */
#include "game/core/KelMethods.h"

#include <cmath>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace game {

using namespace engine;

void KelMethods::Align(Transform* target, Transform* AlighTo) {
    target->SetPositionAndRotation(AlighTo->position(), AlighTo->rotation());
}

float KelMethods::DampFactor(float speed, float dt) {
    // Exponential decay makes the result independent of how time is split. At speed 10, going from
    // 0 to 100, one step of 0.1 s gives k = 0.632 and reaches 63.2; two steps of 0.05 s reach 39.3
    // and then 63.2.
    float k = 1.0f - std::exp(-speed * dt);
    return k < 0 ? 0 : (k > 1 ? 1 : k);
}

float KelMethods::Damp(float source, float target, float speed, float dt) {
    return source + (target - source) * DampFactor(speed, dt);
}

Vec3 KelMethods::Damp(const Vec3& source, const Vec3& target, float speed, float dt) {
    return source + (target - source) * DampFactor(speed, dt);
}

Quat KelMethods::Damp(const Quat& source, const Quat& target, float speed, float dt) {
    return math::Slerp(source, target, DampFactor(speed, dt));
}

Quat KelMethods::YawToward(const Vec3& target, const Transform* t, bool& valid) {
    Vec3 d = target - t->position();
    valid = glm::length(d) > 1e-6f;
    if (!valid) return t->rotation();
    Quat q = math::LookRotation(d, math::kUp);
    // Dropping x and z removes the pitch, and dividing by the remaining length makes a unit
    // quaternion again: y = w = 0.612 has length 0.866 and becomes y = w = 0.707, a 90 degree yaw.
    q.x = 0;
    q.z = 0;
    float len = std::sqrt(q.y * q.y + q.w * q.w);
    if (len < 1e-6f) {  // straight up or down: no yaw in it, keep the current heading
        valid = false;
        return t->rotation();
    }
    q.y /= len;
    q.w /= len;
    return q;
}

void KelMethods::LookAt(const Vec3& target, Transform* t) {
    bool valid;
    Quat q = YawToward(target, t, valid);
    if (valid) t->setRotation(q);
}

void KelMethods::LookAt(const Vec3& target, Transform* t, float Smoothness) {
    bool valid;
    Quat q = YawToward(target, t, valid);
    // A larger Smoothness turns faster, since it is the speed given to DampFactor; a zero delta
    // time leaves the rotation as it is.
    if (valid) t->setRotation(math::Slerp(t->rotation(), q, DampFactor(Smoothness, Time::deltaTime())));
}

Transform* KelMethods::GetClosestTranfrom(const std::vector<Transform*>& obj, const Vec3& from) {
    float best = std::numeric_limits<float>::infinity();
    Transform* result = nullptr;
    for (Transform* t : obj) {
        float d = glm::length(t->position() - from);
        if (d < best) {
            best = d;
            result = t;
        }
    }
    return result;
}

Transform* KelMethods::GetClosestTranfrom(const std::vector<Transform*>& obj, Transform* from) {
    return GetClosestTranfrom(obj, from->position());
}

}  // namespace game
