/*
 * Implements the rotation, angle, interpolation and vector helpers on top of glm. The functions
 * keep no state; SmoothDamp's velocity lives with the caller, who passes it back on each step.
 * Angles go in and out as degrees and become radians only around trigonometric calls. Degenerate
 * input such as zero-length vectors or equal bounds is mostly caught by small thresholds before a
 * division.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace engine::math {

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, SafeNormalize(axis));
}

Quat Euler(const Vec3& d) {
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    // Quaternion products apply right to left, so Z acts first and Y last; ToEuler relies on this
    // exact order.
    return qy * qx * qz;
}

// fmod keeps the sign, so -90 stays -90 and then becomes 270. Values within 1e-4 of 360 become 0,
// so rounding noise around zero does not show up as 359.9999.
static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}

Vec3 ToEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of Ry * Rx * Rz; element m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(q);
    // For R = Ry Rx Rz: R[1][2] (row 1, col 2) = -sin(x).
    float sx = -m[2][1];
    // Rounding can push the value slightly past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Away from the poles cos(x) is a positive common factor in both arguments of each atan2, so
    // it cancels out.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put everything into y
        // With x at ±90 degrees, Y and Z turn about the same axis and only their combination can
        // be recovered.
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    // Written as a negated comparison so that a NaN length also yields the identity.
    if (!(len > 1e-6f)) return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {  // forward parallel to up: any right axis perpendicular to forward
        Vec3 a = std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
        // Picks a world axis that is not close to forward and removes its forward part. Forward
        // (0,1,0) gives right (1,0,0) and up (0,0,-1).
        r = a - f * glm::dot(a, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // A quaternion stores half the angle, hence the factor 2. Near-equal rotations give exactly 0,
    // which RotateTowards tests for before dividing.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; a limit above the remaining angle ends
    // exactly at the target.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Vec3& from, const Vec3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    float d = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}

// From +X to +Z about +Y gives -90, because the cross product points down the axis.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float a = Angle(from, to);
    float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -a : a;
}

// From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340 and becomes -20.
// Exactly half a turn stays +180.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

bool Approximately(float a, float b) {
    // At 1000000 the tolerance is about 1, so 1000000.5 counts as equal; the FLT_MIN term keeps it
    // above zero when both values are 0.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_MIN * 8.0f);
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// floor makes negative input wrap upwards: -30 with length 360 gives 330. The clamp absorbs
// rounding at the ends.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

// A critically damped spring step; e is a polynomial approximation of exp(-x), so large time steps
// still decay instead of blowing up.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Moving from 0 towards 10 and landing at 10.2 is cut back to 10, with the velocity set to
    // zero.
    if ((target - current > 0.0f) == (out > target)) {  // no overshoot
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) {
    float sq = glm::dot(n, n);
    if (sq < 1e-12f) return v;
    // Dividing by the squared length means n need not be normalized.
    return v - n * (glm::dot(v, n) / sq);
}
Vec3 SafeNormalize(const Vec3& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0.0f);
}
float Magnitude(const Vec3& v) { return glm::length(v); }

std::string ToString(const Vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

}  // namespace engine::math
