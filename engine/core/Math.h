#pragma once
// Math types and helpers. Axes: +X right, +Y up, +Z forward. Euler angles are degrees,
// applied Z, then X, then Y (world order), i.e. q = qY * qX * qZ.
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};

Quat Euler(const Vec3& degrees);  // Z, then X, then Y
Vec3 ToEuler(const Quat& q);      // each angle in [0, 360)
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose +Z points along forward and +Y as close to up as possible; identity for a zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);  // degrees
float Angle(const Vec3& from, const Vec3& to);
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);  // degrees, sign from axis
float DeltaAngle(float current, float target);                          // shortest difference, degrees

float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// Equal within a tolerance that scales with the magnitude of the operands (never below 8 * FLT_MIN).
bool Approximately(float a, float b);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped
float InverseLerp(float a, float b, float v);
float Repeat(float t, float length);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
Vec3 SafeNormalize(const Vec3& v);
float Magnitude(const Vec3& v);

std::string ToString(const Vec3& v);  // "(x, y, z)" with two decimals
}  // namespace math
}  // namespace engine
