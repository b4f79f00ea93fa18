/*
 * Aims bones by rotating them in world space. FromTo builds the rotation between two directions,
 * RotateBy applies part of such a rotation, and SolveTwoBone places the middle joint with the law
 * of cosines and then aims both bones with FromTo. Nothing is kept between calls; each works on
 * the transforms as they stand.
 */
#include "engine/animation/IKMath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine::ik {

namespace {
Vec3 AnyPerpendicular(const Vec3& v) {
    // The helper axis must not be nearly parallel to v, or the cross product would vanish; a unit
    // v with x = 0.95 therefore uses Y.
    Vec3 a = std::fabs(v.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, a));
}
}  // namespace

Quat FromTo(const Vec3& from, const Vec3& to) {
    float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = from / lf, t = to / lt;
    float d = glm::dot(f, t);
    if (d > 1.0f - 1e-6f) return Quat(1, 0, 0, 0);
    // Opposite directions have a zero cross product and so no axis of their own; any perpendicular
    // gives a valid half turn.
    if (d < -1.0f + 1e-6f) return glm::angleAxis(math::kPi, AnyPerpendicular(f));
    Vec3 c = glm::cross(f, t);
    // Normalising (1 + cos, cross) yields the half-angle form without trigonometry: at 90 degrees
    // it is 1 and a unit axis, i.e. a 45 degree half angle.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

void RotateBy(Transform& bone, const Quat& q, float f) {
    if (f <= 0) return;
    Quat part = f >= 1 ? q : glm::slerp(Quat(1, 0, 0, 0), q, f);
    // world' = part * P * L, so L' = P^-1 * part * P * L: one walk up the parents, not two.
    if (Transform* p = bone.parent()) {
        Quat pr = p->rotation();
        bone.setLocalRotation(glm::inverse(pr) * part * pr * bone.localRotation());
    } else {
        bone.setLocalRotation(part * bone.localRotation());
    }
}

void SolveTwoBone(Transform& upper, Transform& lower, Transform& end, const Vec3& target, const Vec3& bendHint,
                  float weight) {
    const Vec3 a = upper.position(), b = lower.position(), c = end.position();
    const float l1 = glm::length(b - a), l2 = glm::length(c - b);
    if (l1 < 1e-5f || l2 < 1e-5f) return;
    const Vec3 goal = c + (target - c) * std::clamp(weight, 0.0f, 1.0f);
    Vec3 d = goal - a;
    float dist = glm::length(d);
    if (dist < 1e-5f) return;
    const Vec3 dir = d / dist;
    // Keeps the triangle solvable: with both bones 1 long, a goal 5 away becomes 1.9999, leaving
    // the limb almost straight.
    dist = std::clamp(dist, std::fabs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
    Vec3 hint = bendHint - dir * glm::dot(bendHint, dir);
    if (glm::length(hint) < 1e-4f) hint = (b - a) - dir * glm::dot(b - a, dir);  // the current bend plane
    hint = glm::length(hint) < 1e-4f ? AnyPerpendicular(dir) : glm::normalize(hint);
    const float cosA = std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1.0f, 1.0f);
    const Vec3 joint = a + dir * (l1 * cosA) + hint * (l1 * std::sqrt(1 - cosA * cosA));
    upper.setRotation(FromTo(b - a, joint - a) * upper.rotation());
    // Turning the upper bone has moved both joints, so they are read again before aiming the lower
    // one.
    const Vec3 b2 = lower.position(), c2 = end.position();
    lower.setRotation(FromTo(c2 - b2, a + dir * dist - b2) * lower.rotation());
}

}  // namespace engine::ik
