#include "engine/animation/AimIK.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/IKMath.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

void AimIK::Solve() {
    if (!target || weight <= 0) return;
    Transform* aim = aimTransform ? aimTransform.get() : transform();
    chain_.clear();
    for (auto& b : bones)
        if (Transform* t = b.get()) chain_.push_back(t);
    if (chain_.empty()) chain_.push_back(aim);
    input_.clear();
    for (Transform* t : chain_) {
        Track(t);
        input_.push_back(t->localRotation());
    }
    const Vec3 goal = target->position();
    const Vec3 localAxis = math::SafeNormalize(axis);
    if (localAxis == Vec3(0.0f)) return;
    const size_t n = chain_.size();
    for (int it = 0; it < std::max(1, iterations); ++it)
        for (size_t i = 0; i < n; ++i) {
            // The bones nearer the body take a share; the last one closes the remaining gap.
            const Vec3 pivot = chain_[i]->position(), from = aim->position();
            const Vec3 d = aim->rotation() * localAxis;
            if (glm::length(goal - from) < 1e-4f) return;
            // The point of the aim line as far from the pivot as the goal is: turning it onto the goal
            // puts the goal on the line exactly. When the line never gets that far, turn its direction.
            const Vec3 v = from - pivot;
            const float vd = glm::dot(v, d), r2 = glm::dot(goal - pivot, goal - pivot);
            const float disc = vd * vd - glm::dot(v, v) + r2;
            Quat turn = disc >= 0 ? ik::FromTo(v + d * (-vd + std::sqrt(disc)), goal - pivot) : ik::FromTo(d, goal - from);
            ik::RotateBy(*chain_[i], turn, 1.0f / float(n - i));
        }
    if (weight < 1)
        for (size_t i = 0; i < n; ++i) chain_[i]->setLocalRotation(glm::slerp(input_[i], chain_[i]->localRotation(), weight));
}

namespace {
const TypeRegistrar registrar(kAnimationTypes, "AimIK", [](TypeRegistry& r) {
    r.Component<AimIK>("AimIK")
        .Base<IKSolver>()
        .Field("target", &AimIK::target)
        .Field("aimTransform", &AimIK::aimTransform)
        .Field("axis", &AimIK::axis)
        .Field("bones", &AimIK::bones)
        .Field("iterations", &AimIK::iterations);
});
}  // namespace

}  // namespace engine
