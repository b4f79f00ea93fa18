/*
 * Fits the legs of an animated character to the ground. Each solve records the animated feet,
 * finds a height offset and a normal for each foot, smooths the offsets over time, then moves the
 * pelvis and solves each leg toward its shifted foot. Heights are measured along the root's up
 * axis from the root's position. The smoothed offsets persist between solves, so the result
 * depends on earlier frames as well as the current pose.
 */
#include "engine/animation/GrounderIK.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationService.h"
#include "engine/animation/Animator.h"
#include "engine/animation/IKMath.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

void GrounderIK::Solve() {
    if (weight <= 0) return;
    auto pick = [&](const Ref<Transform>& set, HumanBodyBones b) { return set ? set.get() : HumanBone(b); };
    Transform* hips = pick(pelvis, HumanBodyBones::Hips);
    Transform* leg[2][3] = {
        {pick(leftThigh, HumanBodyBones::LeftUpperLeg), pick(leftCalf, HumanBodyBones::LeftLowerLeg), pick(leftFoot, HumanBodyBones::LeftFoot)},
        {pick(rightThigh, HumanBodyBones::RightUpperLeg), pick(rightCalf, HumanBodyBones::RightLowerLeg),
         pick(rightFoot, HumanBodyBones::RightFoot)}};
    // One missing leg bone clears hips, so the single test below covers all seven bones and
    // nothing is moved on a partial rig.
    for (auto& l : leg)
        for (Transform* t : l)
            if (!t) hips = nullptr;
    if (!hips) {
        WarnOnce("the pelvis or leg bones are not all known");
        return;
    }
    Track(hips);
    for (auto& l : leg)
        for (Transform* t : l) Track(t);

    Animator* a = FindAnimator();
    Transform* root = a ? a->transform() : transform();
    const Vec3 up = root->up();
    const Vec3 rootPos = root->position();
    const float step = std::max(0.0f, maxStep);
    AnimationService* service = AnimationService::Current();

    float target[2];
    Vec3 normal[2];
    Vec3 footPos[2];
    Quat footRot[2];
    for (int i = 0; i < 2; ++i) {
        // The animated pose is saved before the pelvis moves; the goals and final rotations
        // further down are built from it.
        footPos[i] = leg[i][2]->position();
        footRot[i] = leg[i][2]->rotation();
        normal[i] = up;
        target[i] = 0;
        // From above the foot, at the root's height plus a step, down two steps.
        Vec3 onPlane = footPos[i] - up * glm::dot(footPos[i] - rootPos, up);
        GroundHit hit;
        if (service && service->hasGroundRaycast()) {
            if (service->Raycast(onPlane + up * step, -up, 2 * step, layers, hit)) {
                // A hit 0.2 above the root with a footOffset of 0.05 gives 0.25. A ray that hits
                // nothing leaves the target at 0, without footOffset.
                target[i] = std::clamp(glm::dot(hit.point - rootPos, up) + footOffset, -step, step);
                normal[i] = math::SafeNormalize(hit.normal);
                // A zero normal has no direction to tilt toward, so it counts as level ground.
                if (normal[i] == Vec3(0.0f)) normal[i] = up;
            }
        } else {
            // With no ray query the ground is the plane through the root, at height 0, which
            // leaves only the offset.
            target[i] = std::clamp(footOffset, -step, step);
        }
    }
    // Share of the remaining distance covered this frame: heightSpeed 10 and 0.1 seconds give
    // about 0.63. The exponential makes two half frames equal one whole frame for a steady target,
    // and a speed of 0 freezes the offsets.
    const float k = 1 - std::exp(-std::max(0.0f, heightSpeed) * Time::deltaTime());
    for (int i = 0; i < 2; ++i) footOffsets_[i] += (target[i] - footOffsets_[i]) * k;
    // The pelvis follows the lower foot: with targets 0.2 and -0.1 it heads for -0.1, and the
    // other leg bends more.
    pelvisOffset_ += (std::min(target[0], target[1]) - pelvisOffset_) * k;

    const float w = std::min(weight, 1.0f);
    // Must come before the leg solves, since moving the pelvis carries the legs with it.
    hips->setPosition(hips->position() + up * (pelvisOffset_ * w));
    for (int i = 0; i < 2; ++i) {
        Transform* thigh = leg[i][0];
        Transform* calf = leg[i][1];
        Transform* foot = leg[i][2];
        // Starts from the saved position, so the pelvis shift is not added to the foot a second
        // time.
        Vec3 goal = footPos[i] + up * (footOffsets_[i] * w);
        ik::SolveTwoBone(*thigh, *calf, *foot, goal, root->forward(), 1.0f);  // knees bend forward
        Quat tilt(1, 0, 0, 0);
        if (rotateFeet) {
            tilt = ik::FromTo(up, normal[i]);
            float angle = math::Angle(Quat(1, 0, 0, 0), tilt);
            // Keeps the tilt axis and shortens the angle: a 60 degree slope with a limit of 45 is
            // applied at 0.75. The test for a positive angle guards the division.
            if (angle > maxFootRotation && angle > 0) tilt = glm::slerp(Quat(1, 0, 0, 0), tilt, maxFootRotation / angle);
        }
        // Replaces the rotation the leg solve left on the foot with the animated one, tilted in
        // world space by the share w; with rotateFeet off the tilt is the identity.
        foot->setRotation(glm::slerp(Quat(1, 0, 0, 0), tilt, w) * footRot[i]);
    }
}

namespace {
// The smoothed offsets are not registered as fields; they start at 0 in each component and are
// built up by Solve.
const TypeRegistrar registrar(kAnimationTypes, "GrounderIK", [](TypeRegistry& r) {
    r.Component<GrounderIK>("GrounderIK")
        .Base<IKSolver>()
        .Field("layers", &GrounderIK::layers)
        .Field("maxStep", &GrounderIK::maxStep)
        .Field("footOffset", &GrounderIK::footOffset)
        .Field("heightSpeed", &GrounderIK::heightSpeed)
        .Field("rotateFeet", &GrounderIK::rotateFeet)
        .Field("maxFootRotation", &GrounderIK::maxFootRotation)
        .Field("pelvis", &GrounderIK::pelvis)
        .Field("leftThigh", &GrounderIK::leftThigh)
        .Field("leftCalf", &GrounderIK::leftCalf)
        .Field("leftFoot", &GrounderIK::leftFoot)
        .Field("rightThigh", &GrounderIK::rightThigh)
        .Field("rightCalf", &GrounderIK::rightCalf)
        .Field("rightFoot", &GrounderIK::rightFoot);
});
}  // namespace

}  // namespace engine
