#pragma once
// Geometry shared by the IK solvers. Internal to the module.
#include "engine/core/Math.h"

namespace engine {
class Transform;

namespace ik {

// The shortest rotation turning direction `from` onto `to`; identity for zero vectors.
Quat FromTo(const Vec3& from, const Vec3& to);
// Rotates upper, then lower, so that end reaches target as far as the bone lengths allow, the
// middle joint bending toward bendHint (a world direction, projected off the limb's axis; zero =
// keep the current bend plane). weight moves the end from where it is (0) to the target (1).
void SolveTwoBone(Transform& upper, Transform& lower, Transform& end, const Vec3& target, const Vec3& bendHint,
                  float weight);
// Rotates bone (in world space) by the fraction f of q.
void RotateBy(Transform& bone, const Quat& q, float f);

}  // namespace ik
}  // namespace engine
