/*
 * Turns a chain of spine bones and then the head toward a target. Solve calls Resolve each time to
 * settle the bone list; Resolve remeasures each bone's forward axis only when that list changes.
 * Solve then fades the effect by the target's angle off the character's forward and rotates the
 * bones from first to last.
 */
#include "engine/animation/LookAtIK.h"

#include <algorithm>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/animation/IKMath.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

bool LookAtIK::Resolve() {
    Transform* h = head ? head.get() : HumanBone(HumanBodyBones::Head);
    if (!h) {
        WarnOnce("no head bone (set head, or map the humanoid Head)");
        return false;
    }
    wanted_.clear();
    if (spine.empty()) {
        // Unmapped bones are skipped, and the head is kept out of the spine so it is not turned
        // twice.
        for (HumanBodyBones b : {HumanBodyBones::Spine, HumanBodyBones::Chest, HumanBodyBones::UpperChest})
            if (Transform* t = HumanBone(b); t && t != h) wanted_.push_back(t);
    } else {
        for (auto& s : spine)
            if (Transform* t = s.get(); t && t != h) wanted_.push_back(t);
    }
    wanted_.push_back(h);
    // With an unchanged list, the axes, root and tracking from the earlier pass stay in use.
    if (wanted_ == bones_) return true;
    bones_ = wanted_;
    axes_.clear();
    Animator* a = FindAnimator();
    root_ = a ? a->transform() : transform();
    const Vec3 forward = root_->forward();
    for (Transform* t : bones_) {
        // Expresses the character's forward in the bone's own space, so bones need no common axis
        // convention. Multiplying by the bone's rotation later gives the way it faces now.
        axes_.push_back(glm::inverse(t->rotation()) * forward);
        Track(t);
    }
    return true;
}

void LookAtIK::Solve() {
    if (!target || weight <= 0 || !Resolve()) return;
    const Vec3 goal = target->position();
    Transform* h = bones_.back();
    float w = std::min(weight, 1.0f);
    if (clampWeight > 0) {
        float off = math::Angle(root_->forward(), goal - h->position()) / 180.0f;  // 0 ahead .. 1 behind
        // With clampWeight 0.5, a target 90 degrees off has off 0.5 and keeps full weight, 135
        // degrees gives 0.75 and half weight, and 180 degrees gives none.
        w *= math::Clamp01(1 - (off - (1 - std::min(clampWeight, 1.0f))) / std::min(clampWeight, 1.0f));
    }
    if (w <= 0) return;
    // Resolve puts the head last on every success, so the list is not empty and this cannot wrap
    // below zero.
    const size_t spineCount = bones_.size() - 1;
    for (size_t i = 0; i <= spineCount; ++i) {
        Transform* b = bones_[i];
        // The spine's share is split evenly: at w 1 and bodyWeight 0.5, three spine bones get
        // about 0.167 each. With no spine bones the division is not reached.
        float f = i < spineCount ? w * bodyWeight / float(spineCount) : w * headWeight;
        // Rotation and position are read afresh for each bone, so the head aims from where the
        // turned spine has carried it.
        if (f > 0) ik::RotateBy(*b, ik::FromTo(b->rotation() * axes_[i], goal - b->position()), f);
    }
}

namespace {
const TypeRegistrar registrar(kAnimationTypes, "LookAtIK", [](TypeRegistry& r) {
    r.Component<LookAtIK>("LookAtIK")
        .Base<IKSolver>()
        .Field("target", &LookAtIK::target)
        .Field("head", &LookAtIK::head)
        .Field("spine", &LookAtIK::spine)
        .Field("headWeight", &LookAtIK::headWeight)
        .Field("bodyWeight", &LookAtIK::bodyWeight)
        .Field("clampWeight", &LookAtIK::clampWeight);
});
}  // namespace

}  // namespace engine
