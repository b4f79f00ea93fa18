#include "engine/animation/AimIK.h"

#include <algorithm>

#include "engine/animation/IKMath.h"
#include "engine/core/Transform.h"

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
            Vec3 pointing = aim->rotation() * localAxis;
            Vec3 wanted = goal - aim->position();
            if (glm::length(wanted) < 1e-4f) return;
            ik::RotateBy(*chain_[i], ik::FromTo(pointing, wanted), 1.0f / float(n - i));
        }
    if (weight < 1)
        for (size_t i = 0; i < n; ++i) chain_[i]->setLocalRotation(glm::slerp(input_[i], chain_[i]->localRotation(), weight));
}

}  // namespace engine
