/*
 * Adjusts the arms of a posed character so that the hands reach their targets, with help from the
 * spine when a target is too far away. Each solve gathers the spine bones, resolves both arms,
 * bends the spine for each hand and only then solves the arms. An arm with a missing bone is
 * passed on empty, and the later steps skip it while the other arm still works. The overall weight
 * scales each of these steps.
 */
#include "engine/animation/FullBodyBipedIK.h"

#include <algorithm>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/IKMath.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

// Each bone is chosen separately: an assigned reference wins over the humanoid bone. The arm is
// all or nothing, though; if one bone is missing, an empty Arm comes back, and its null upper is
// what BendSpine and SolveArm test. Bones are tracked only once all three are known.
FullBodyBipedIK::Arm FullBodyBipedIK::ResolveArm(const IKArmChain& chain, bool left) {
    Arm a;
    a.upper = chain.upperArm ? chain.upperArm.get() : HumanBone(left ? HumanBodyBones::LeftUpperArm : HumanBodyBones::RightUpperArm);
    a.fore = chain.forearm ? chain.forearm.get() : HumanBone(left ? HumanBodyBones::LeftLowerArm : HumanBodyBones::RightLowerArm);
    a.hand = chain.hand ? chain.hand.get() : HumanBone(left ? HumanBodyBones::LeftHand : HumanBodyBones::RightHand);
    if (!a.upper || !a.fore || !a.hand) {
        WarnOnce(std::string("the ") + (left ? "left" : "right") + " arm's bones are not all known");
        return Arm{};
    }
    Track(a.upper);
    Track(a.fore);
    Track(a.hand);
    return a;
}

void FullBodyBipedIK::BendSpine(const Arm& arm, const IKEffector& e) {
    if (!arm.upper || !e.target || e.positionWeight <= 0 || spineBend <= 0 || spine_.empty()) return;
    const float reach = glm::length(arm.fore->position() - arm.upper->position()) +
                        glm::length(arm.hand->position() - arm.fore->position());
    const Vec3 goal = e.target->position();
    // Distance by which the goal lies beyond the straight arm; zero or less means the arm can
    // reach it alone.
    const float excess = glm::length(goal - arm.upper->position()) - reach;
    if (reach <= 0 || excess <= 0) return;
    // The turn is shared evenly among the spine bones. With a reach of 0.6 and a goal 0.75 away,
    // the ratio is 0.25; at full weights, spineBend 0.3 and three bones, each gets 0.025.
    const float f = weight * e.positionWeight * spineBend * math::Clamp01(excess / reach) / float(spine_.size());
    // Positions are read again for every bone, since turning one spine bone moves the shoulder for
    // the next.
    for (Transform* b : spine_)
        ik::RotateBy(*b, ik::FromTo(arm.upper->position() - b->position(), goal - b->position()), f);
}

void FullBodyBipedIK::SolveArm(const Arm& arm, const IKEffector& e, const IKArmChain& chain) {
    if (!arm.upper) return;
    // A missing target or bend goal forces its weight to 0, which keeps the code below from using
    // the empty reference.
    const float pw = e.target ? weight * math::Clamp01(e.positionWeight) : 0.0f;
    const float bw = chain.bendGoal ? weight * math::Clamp01(chain.bendWeight) : 0.0f;
    if (pw > 0 || bw > 0) {
        const Vec3 shoulder = arm.upper->position();
        const Vec3 reachDir = math::SafeNormalize((e.target ? e.target->position() : arm.hand->position()) - shoulder);
        Vec3 current = arm.fore->position() - shoulder;
        // Removes the part along the line from shoulder to goal; what remains points to the side
        // where the elbow already bends.
        current -= reachDir * glm::dot(current, reachDir);
        if (glm::length(current) < 1e-3f) current = -transform()->up();  // a straight arm: the elbow drops
        Vec3 hint = current;
        if (bw > 0) {
            Vec3 toGoal = chain.bendGoal->position() - shoulder;
            // Both directions are normalized first, so distance does not skew the mix: a bw of
            // 0.25 takes three quarters of the current bend and one quarter of the goal.
            hint = math::SafeNormalize(current) * (1 - bw) + math::SafeNormalize(toGoal) * bw;
        }
        const Vec3 goal = e.target ? e.target->position() : arm.hand->position();
        // Without a target the hand's own position is the goal and the weight is 0, so the call is
        // made for the bend hint alone.
        ik::SolveTwoBone(*arm.upper, *arm.fore, *arm.hand, goal, hint, e.target ? pw : 0.0f);
    }
    // Set after the arm is solved, because turning the arm bones carries the hand along. It
    // depends on rotationWeight only, so a hand can copy the rotation without reaching for the
    // position.
    if (e.target && e.rotationWeight > 0)
        arm.hand->setRotation(math::Slerp(arm.hand->rotation(), e.target->rotation(), weight * math::Clamp01(e.rotationWeight)));
}

void FullBodyBipedIK::Solve() {
    if (weight <= 0) return;
    static const HumanBodyBones kSpine[] = {HumanBodyBones::Spine, HumanBodyBones::Chest, HumanBodyBones::UpperChest};
    spine_.clear();
    for (size_t i = 0; i < spineBones.size(); ++i) {
        Transform* t = spineBones[i] ? spineBones[i].get() : (i < 3 ? HumanBone(kSpine[i]) : nullptr);
        // The first three slots fall back to the humanoid bones and later empty ones are skipped.
        // Duplicates are dropped, as a repeated bone would turn twice and also count twice in the
        // divisor of BendSpine.
        if (t && std::find(spine_.begin(), spine_.end(), t) == spine_.end()) {
            spine_.push_back(t);
            Track(t);
        }
    }
    Arm left = ResolveArm(leftArmChain, true), right = ResolveArm(rightArmChain, false);
    // Both spine bends come before either arm, because bending moves both shoulders and would pull
    // an already solved hand off its target.
    BendSpine(left, leftHandEffector);
    BendSpine(right, rightHandEffector);
    SolveArm(left, leftHandEffector, leftArmChain);
    SolveArm(right, rightHandEffector, rightArmChain);
}

namespace {
const TypeRegistrar registrar(kAnimationTypes, "FullBodyBipedIK", [](TypeRegistry& r) {
    r.Record<IKEffector>("IKEffector")
        .Field("target", &IKEffector::target)
        .Field("positionWeight", &IKEffector::positionWeight)
        .Field("rotationWeight", &IKEffector::rotationWeight);
    r.Record<IKArmChain>("IKArmChain")
        .Field("upperArm", &IKArmChain::upperArm)
        .Field("forearm", &IKArmChain::forearm)
        .Field("hand", &IKArmChain::hand)
        .Field("bendGoal", &IKArmChain::bendGoal)
        .Field("bendWeight", &IKArmChain::bendWeight);
    r.Component<FullBodyBipedIK>("FullBodyBipedIK")
        .Base<IKSolver>()
        .Field("leftHandEffector", &FullBodyBipedIK::leftHandEffector)
        .Field("rightHandEffector", &FullBodyBipedIK::rightHandEffector)
        .Field("leftArmChain", &FullBodyBipedIK::leftArmChain)
        .Field("rightArmChain", &FullBodyBipedIK::rightArmChain)
        .Field("spineBones", &FullBodyBipedIK::spineBones)
        .Field("spineBend", &FullBodyBipedIK::spineBend);
});
}  // namespace

}  // namespace engine
