#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TransformWatcher.h"

namespace engine {

// Position, rotation and scale in a hierarchy. Local values are relative to the parent.
class Transform : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(math::Euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& degrees) { setRotation(math::Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }
    void setForward(const Vec3& f) { setRotation(math::LookRotation(f)); }

    Mat4 localMatrix() const;  // relative to the parent
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;  // rotation only
    Vec3 InverseTransformDirection(const Vec3& d) const;
    Vec3 TransformVector(const Vec3& v) const;  // rotation and scale

    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& up = math::kUp);

    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Reparent; keepWorld keeps the world pose, otherwise local values are kept. nullptr = scene root.
    void SetParent(Transform* newParent, bool keepWorld = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(size_t(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;  // true for itself too
    Transform* Find(std::string_view path) const;  // "a/b/c" below this transform
    // Bumped on every local change of this transform; physics and rendering compare it.
    uint32_t version() const { return version_; }
    std::string Path() const;  // "Root/Child/Leaf"

    // Watchers hear of every change to this transform's world pose (its own or a parent's local
    // change, a re-parenting); a transform with no watcher below it pays one compare per change.
    void AddWatcher(TransformWatcher* w);
    void RemoveWatcher(TransformWatcher* w);
    ~Transform() override;

private:
    friend class GameObject;
    friend class Engine;
    void Touch() {
        ++version_;
        if (watchedBelow_ > 0) NotifyWatchers();
    }
    void NotifyWatchers();
    void AddWatchedUp(int delta);  // to this transform's and its parents' watchedBelow_
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint32_t version_ = 0;
    std::vector<TransformWatcher*> watchers_;
    int watchedBelow_ = 0;  // watchers on this transform and all below it
};

}  // namespace engine
