/*
 * Runs the per-frame animation pass: animators write local bone poses, bones still as the last IK
 * pass left them are put back, then the solvers run and their results are recorded for the next
 * frame's comparison. Remove empties list slots and sets a dirty flag, and Evaluate erases those
 * slots before walking a list. It walks copies, so callbacks can add and remove entries while it
 * runs.
 */
#include "engine/animation/AnimationService.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/IKSolver.h"
#include "engine/core/Guard.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
template <class T>
void AddUnique(std::vector<Ref<T>>& list, T* item) {
    for (auto& r : list)
        if (r.get() == item) return;
    list.emplace_back(item);
}
template <class T>
void Drop(std::vector<Ref<T>>& list, T* item, bool& dirty) {
    for (auto& r : list)
        if (r.raw_unchecked() == item) {
            r.Reset();
            dirty = true;
        }
}
template <class T>
void Compact(std::vector<Ref<T>>& list, bool& dirty) {
    if (!dirty) return;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
    dirty = false;
}
std::string Where(const Component* c, const char* what) {
    return std::string(what) + " of " + c->TypeName() + " on '" + c->gameObject()->transform()->Path() + "'";
}
}  // namespace

AnimationService* AnimationService::Current() {
    return Engine::HasCurrent() ? Engine::Current().GetService<AnimationService>() : nullptr;
}

void AnimationService::Add(Animator* a) { AddUnique(animators_, a); }
void AnimationService::Remove(Animator* a) { Drop(animators_, a, animatorsDirty_); }
void AnimationService::Add(IKSolver* s) {
    AddUnique(solvers_, s);
    // Solve order first, then the order of enabling (stable).
    std::stable_sort(solvers_.begin(), solvers_.end(), [](const Ref<IKSolver>& x, const Ref<IKSolver>& y) {
        // Emptied slots count as order 1 << 30, so they sort behind solvers with a smaller order
        // until Compact erases them.
        int ox = x ? x->solveOrder() : 1 << 30, oy = y ? y->solveOrder() : 1 << 30;
        return ox < oy;
    });
}
void AnimationService::Remove(IKSolver* s) { Drop(solvers_, s, solversDirty_); }

size_t AnimationService::animatorCount() const {
    size_t n = 0;
    for (auto& a : animators_) n += bool(a);
    return n;
}

bool AnimationService::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                               GroundHit& hit) const {
    return raycast_ && raycast_(origin, direction, maxDistance, layerMask, hit);
}

void AnimationService::TrackBone(Transform* bone) {
    if (!bone) return;
    // The index stored is the size before push_back, which is the position the new entry takes
    // below.
    auto [it, added] = trackedIndex_.emplace(bone->instanceId(), tracked_.size());
    if (!added) return;
    Tracked t;
    t.bone = bone;
    t.inRot = bone->localRotation();  // solvers track a bone before they first write it
    t.inPos = bone->localPosition();
    tracked_.push_back(t);
}

void AnimationService::RestoreUntouchedBones() {
    bool dead = false;
    for (Tracked& t : tracked_) {
        Transform* b = t.bone.get();
        if (!b) {
            dead = true;
            continue;
        }
        // A bone at 10 degrees that a solver turned to 30 and nothing touched since goes back to
        // 10; starting from 30 would add the correction again on the next pass.
        if (t.solved && b->localRotation() == t.outRot && b->localPosition() == t.outPos) {
            b->setLocalRotation(t.inRot);
            b->setLocalPosition(t.inPos);
        }
        // What the bone holds now is this pass's input: a newly written pose or the one just
        // restored.
        t.inRot = b->localRotation();
        t.inPos = b->localPosition();
    }
    if (dead) {
        tracked_.erase(std::remove_if(tracked_.begin(), tracked_.end(), [](const Tracked& t) { return !t.bone; }), tracked_.end());
        // Erasing shifts the later entries, so the stored positions are rebuilt.
        trackedIndex_.clear();
        for (size_t i = 0; i < tracked_.size(); ++i) trackedIndex_[tracked_[i].bone->instanceId()] = i;
    }
}

void AnimationService::RecordSolvedBones() {
    for (Tracked& t : tracked_)
        if (Transform* b = t.bone.get()) {
            t.outRot = b->localRotation();
            t.outPos = b->localPosition();
            t.solved = true;
        }
}

void AnimationService::Evaluate(float dt) {
    Compact(animators_, animatorsDirty_);
    std::vector<Ref<Animator>> animators = animators_;
    for (auto& r : animators)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) Guarded(Where(a, "Evaluate"), [&] { a->Evaluate(dt); });

    Compact(solvers_, solversDirty_);
    // Tracked bones keep the pass going after the last solver leaves, so its solved pose is still
    // undone.
    if (solvers_.empty() && tracked_.empty()) return;
    RestoreUntouchedBones();
    std::vector<Ref<IKSolver>> solvers = solvers_;
    for (auto& r : solvers)
        if (IKSolver* s = r.get(); s && s->isActiveAndEnabled()) Guarded(Where(s, "Solve"), [&] { s->Solve(); });
    // Bones tracked during this pass (first solves) are recorded too: their input is the animated pose.
    RecordSolvedBones();
}

}  // namespace engine
