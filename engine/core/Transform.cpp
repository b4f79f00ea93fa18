/*
 * Stores each pose relative to its parent and works out world values on demand by walking up
 * parent_, so no world value is cached. World setters convert into the parent's space and end in
 * the local setters, which call Touch() to bump the version and tell watchers. Hierarchy edits
 * must keep parent_, the parent's children_ and, for parentless objects, the scene's roots_ in
 * step. watchedBelow_ counts watchers per subtree, so notification skips branches that have none.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

Transform::~Transform() {
    // Watchers leave before their transform goes (components die before it); a leftover one is
    // a bug in its owner.
    assert(watchers_.empty());
}

void Transform::AddWatcher(TransformWatcher* w) {
    assert(w && std::find(watchers_.begin(), watchers_.end(), w) == watchers_.end());
    watchers_.push_back(w);
    // Every ancestor's count rises too, so a change anywhere above finds its way down to this
    // watcher.
    AddWatchedUp(1);
}

void Transform::RemoveWatcher(TransformWatcher* w) {
    auto it = std::find(watchers_.begin(), watchers_.end(), w);
    // An unknown watcher returns before the counts change, which keeps them balanced.
    if (it == watchers_.end()) return;
    watchers_.erase(it);
    AddWatchedUp(-1);
}

void Transform::AddWatchedUp(int delta) {
    for (Transform* t = this; t; t = t->parent_) {
        t->watchedBelow_ += delta;
        assert(t->watchedBelow_ >= 0);
    }
}

// Each watcher gets the transform it was added to, not the ancestor that changed. The loops run
// over the live vectors, so a callback must not add or remove watchers or children.
void Transform::NotifyWatchers() {
    for (TransformWatcher* w : watchers_) w->OnTransformChanged(*this);
    for (Transform* c : children_)
        if (c->watchedBelow_ > 0) c->NotifyWatchers();
}

Mat4 Transform::localMatrix() const {
    // Applied right to left: scale, then rotation, then translation, the same order as
    // TransformPoint.
    return glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.0f), localScale_);
}
Mat4 Transform::localToWorldMatrix() const {
    return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quat Transform::rotation() const { return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_; }

// A per-axis product that ignores rotations between levels, so it is only approximate when a
// rotated child sits under a non-uniformly scaled parent.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setPosition(const Vec3& p) { setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Each setter calls Touch(), so watchers hear of this twice.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    Vec3 local = localRotation_ * (localScale_ * p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes the outermost parent first, then each level down. With no parent, position 1 and scale 2
// on an axis, world 5 becomes (5 - 1) / 2 = 2. An axis with zero scale gives 0 instead of
// dividing.
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vec3 d = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(d.x, localScale_.x), safeDiv(d.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
Vec3 Transform::TransformVector(const Vec3& v) const {
    Vec3 local = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->TransformVector(local) : local;
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    // The delta is in world units either way; by default it follows this transform's own axes, but
    // no scale stretches it.
    setPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& euler, bool worldSpace) {
    Quat q = math::Euler(euler);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = math::AngleAxis(degrees, axis);
    // Swings the offset from the pivot: at (1,0,0), turning 180 degrees about y around the origin
    // gives (-1,0,0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 d = worldPoint - position();
    // A target almost at this position gives no usable direction, so the rotation stays as it was.
    if (glm::length(d) > 1e-6f) setRotation(math::LookRotation(d, up));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    GameObject* go = gameObject();
    // Activity and world pose are read before any link changes, since both can depend on the old
    // parent.
    bool wasActive = go->activeInHierarchy();
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    Scene* scene = go->scene();
    if (parent_) {
        auto& ch = parent_->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
        // The old ancestors give up the whole subtree's watcher count, not just this transform's
        // own watchers.
        if (watchedBelow_ > 0) parent_->AddWatchedUp(-watchedBelow_);
    } else if (scene) {
        auto& roots = scene->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    }
    parent_ = newParent;
    if (newParent && watchedBelow_ > 0) newParent->AddWatchedUp(watchedBelow_);
    if (newParent) {
        newParent->children_.push_back(this);
        Scene* target = newParent->gameObject()->scene();
        Engine* engine = go->engine();
        // The new links are undone so that MoveToScene sees a root of the old scene. Afterwards
        // the target's root entry is removed, because the object ends up as a child and roots_
        // lists only parentless objects.
        if (target != scene && engine) {
            // Ownership follows the parent: hand the subtree over as a root first.
            parent_ = nullptr;
            newParent->children_.pop_back();
            scene->roots_.push_back(go);
            engine->MoveToScene(go, target);
            target->roots_.erase(std::remove(target->roots_.begin(), target->roots_.end(), go), target->roots_.end());
            parent_ = newParent;
            newParent->children_.push_back(this);
        }
    } else if (scene) {
        scene->roots_.push_back(go);
    }
    // Runs once parent_ is final, because the setters convert through the new parent.
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // World scale 6 under a parent of scale 2 gives local 3. A zero parent scale cannot be
        // divided out, so the world value is kept as the local one.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        setLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    // Needed even when local values are kept, since the new parent alone can change the world
    // pose.
    Touch();
    if (Engine* e = go->engine()) e->OnActiveChanged(go, wasActive);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (parent_) {
        list = &parent_->children_;
        auto it = std::find(list->begin(), list->end(), this);
        return int(it - list->begin());
    }
    if (Scene* s = gameObject()->scene()) {
        auto& roots = s->roots();
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        return int(it - roots.begin());
    }
    return 0;
}

// The index counts positions after this entry is taken out: moving A to 2 in [A,B,C] leaves [B,C],
// then gives [B,C,A]. The pose does not change, so there is no Touch().
void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& ch = parent_->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
        index = std::clamp(index, 0, int(ch.size()));
        ch.insert(ch.begin() + index, this);
    } else if (Scene* s = gameObject()->scene()) {
        auto& roots = s->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), gameObject()), roots.end());
        index = std::clamp(index, 0, int(roots.size()));
        roots.insert(roots.begin() + index, gameObject());
    }
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A null argument gives false, as the walk stops before comparing null.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Takes the first child with each name and never backtracks: "a/b" fails if the first "a" lacks a
// "b", even if a second "a" has one. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

std::string Transform::Path() const {
    std::string p = gameObject()->name();
    for (const Transform* t = parent_; t; t = t->parent_) p = t->gameObject()->name() + "/" + p;
    return p;
}

namespace {
const TypeRegistrar registrar(kCoreTypes, "Transform", [](TypeRegistry& r) {
    auto t = r.Component<Transform>("Transform");
    t.info()->makeComponent = nullptr;  // every object has exactly one, made with it
});
}  // namespace

}  // namespace engine
