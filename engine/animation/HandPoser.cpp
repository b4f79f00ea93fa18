/*
 * Copies local rotation and position from the bones below poseRoot onto the matching bones below
 * this object. Solve first compares poseRoot's id and both descendant counts with those stored at
 * the last binding, and calls Bind when one differs. Bind lists both hierarchies with Collect and
 * stores matched pairs, which Solve then blends by weight on each run. The roots themselves are
 * neither listed nor moved.
 */
#include "engine/animation/HandPoser.h"

#include <functional>
#include <unordered_map>

#include "engine/animation/AnimationModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

namespace {
// Descendants in depth-first order with their paths below root.
void Collect(Transform* t, const std::string& prefix, std::vector<std::pair<std::string, Transform*>>& out) {
    for (Transform* c : t->children()) {
        // Paths leave out the root's own name, so two hands with different root names still match,
        // for example on "Index/Tip".
        std::string path = prefix.empty() ? c->gameObject()->name() : prefix + "/" + c->gameObject()->name();
        out.emplace_back(path, c);
        Collect(c, path, out);
    }
}
}  // namespace

void HandPoser::Bind() {
    std::vector<std::pair<std::string, Transform*>> own, pose;
    Collect(transform(), "", own);
    Collect(poseRoot.get(), "", pose);
    pairs_.clear();
    std::unordered_map<std::string, Transform*> byPath(pose.begin(), pose.end());
    for (auto& [path, t] : own)
        if (auto it = byPath.find(path); it != byPath.end()) pairs_.emplace_back(t, it->second);
    // The order fallback runs only when not a single path matched; one match is enough to leave
    // the other bones unpaired. Surplus bones on the longer side are ignored.
    if (pairs_.empty())
        for (size_t i = 0; i < own.size() && i < pose.size(); ++i) pairs_.emplace_back(own[i].second, pose[i].second);
    // Only this object's bones are tracked, since the pose bones are read and never written.
    for (auto& p : pairs_) Track(p.first.get());
    boundRoot_ = poseRoot->instanceId();
    boundOwn_ = own.size();
    boundPose_ = pose.size();
}

void HandPoser::Solve() {
    if (!poseRoot || weight <= 0) return;
    // Counts what Collect would list, all descendants without the root, so the result can be
    // compared with the sizes Bind stored.
    auto count = [](Transform* t) {
        size_t n = 0;
        std::function<void(Transform*)> walk = [&](Transform* x) {
            for (Transform* c : x->children()) {
                ++n;
                walk(c);
            }
        };
        walk(t);
        return n;
    };
    if (boundRoot_ != poseRoot->instanceId() || boundOwn_ != count(transform()) || boundPose_ != count(poseRoot.get())) Bind();
    // The weights multiply: weight 0.5 with localRotationWeight 0.5 moves a bone a quarter of the
    // way.
    const float rw = weight * localRotationWeight, pw = weight * localPositionWeight;
    for (auto& [own, pose] : pairs_) {
        Transform* o = own.get();
        Transform* p = pose.get();
        if (!o || !p) continue;
        if (rw > 0) o->setLocalRotation(rw >= 1 ? p->localRotation() : glm::slerp(o->localRotation(), p->localRotation(), rw));
        // The cap at 1 keeps a larger weight from carrying the bone past the pose position.
        if (pw > 0) o->setLocalPosition(o->localPosition() + (p->localPosition() - o->localPosition()) * std::min(pw, 1.0f));
    }
}

namespace {
const TypeRegistrar registrar(kAnimationTypes, "HandPoser", [](TypeRegistry& r) {
    r.Component<HandPoser>("HandPoser")
        .Base<IKSolver>()
        .Field("poseRoot", &HandPoser::poseRoot)
        .Field("localRotationWeight", &HandPoser::localRotationWeight)
        .Field("localPositionWeight", &HandPoser::localPositionWeight);
});
}  // namespace

}  // namespace engine
