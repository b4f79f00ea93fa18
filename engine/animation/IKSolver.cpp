/*
 * Shared plumbing for the IK components: an enabled solver is in the current AnimationService's
 * list and leaves it when disabled. Derived solvers find their skeleton through FindAnimator and
 * HumanBone, and announce the bones they write through Track. Without a current service, joining,
 * leaving and tracking do nothing.
 */
#include "engine/animation/IKSolver.h"

#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationService.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

void IKSolver::OnEnable() {
    if (AnimationService* s = AnimationService::Current()) s->Add(this);
}

void IKSolver::OnDisable() {
    if (AnimationService* s = AnimationService::Current()) s->Remove(this);
}

Animator* IKSolver::FindAnimator() const {
    if (!gameObject()) return nullptr;
    // An animator on this object or above wins over one below, so the search downward is only a
    // fallback.
    if (Animator* a = gameObject()->GetComponentInParent<Animator>()) return a;
    return gameObject()->GetComponentInChildren<Animator>(true);
}

Transform* IKSolver::HumanBone(HumanBodyBones bone) const {
    Animator* a = FindAnimator();
    return a ? a->GetBoneTransform(bone) : nullptr;
}

void IKSolver::Track(Transform* bone) const {
    if (!bone) return;
    if (AnimationService* s = AnimationService::Current()) s->TrackBone(bone);
}

void IKSolver::WarnOnce(const std::string& text) {
    // Only the latest text is kept, so a solver failing the same way every frame logs once.
    if (warned_ == text) return;
    warned_ = text;
    Log::Warning(TypeName() + " on '" + gameObject()->transform()->Path() + "': " + text);
}

namespace {
const TypeRegistrar registrar(kAnimationTypes, "IKSolver", [](TypeRegistry& r) {
    r.Component<IKSolver>("IKSolver").Field("weight", &IKSolver::weight);
});
}  // namespace

}  // namespace engine
