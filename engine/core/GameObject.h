/*
 * Declares the scene node that owns a Transform and a list of components, and defines the typed
 * searches over them. Every search rests on GetComponent or GetComponents for a single object; the
 * child and parent versions repeat that step along the Transform links. Results are raw pointers
 * that stay owned by the node. Components flagged as destroyed are passed over while they are
 * still in the list.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
struct TypeInfo;
const TypeInfo* LookupTypeOf(const std::type_info& t);  // registry lookup; nullptr if unregistered

// A named node of a scene: tag, layer (0..31), active flag, a Transform and ordered components.
class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    // Exact, case-sensitive comparison.
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l);
    std::string DisplayName() const override { return transform_->Path(); }

    Transform* transform() const { return transform_.get(); }
    Scene* scene() const { return scene_; }
    // The engine that holds it, so a newer engine being current changes nothing for it; for an
    // object outside any scene, the current engine (null with none).
    Engine* engine() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);  // through the registry's factory
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponentByType(const TypeInfo& type) const;  // first that is-a type
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // True while the content loader is still building it (no lifecycle callbacks yet).
    bool building() const { return building_; }

private:
    friend class Engine;
    friend class Scene;
    Component* Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t mask);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // This object's own flag only; the effective state is worked out by walking the parents, so a
    // change here needs no update of the children.
    bool activeSelf_ = true;
    bool building_ = false;
    bool destroyQueued_ = false;
    // Not owned; null while the object is outside any scene, in which case engine() falls back to
    // the current engine.
    Scene* scene_ = nullptr;
    size_t ownedIndex_ = 0;  // position in its scene's owned list (swap-removed in O(1))
    std::unique_ptr<Transform> transform_;
    // Kept in order of attachment, which decides which match GetComponent returns first.
    std::vector<std::unique_ptr<Component>> components_;
};

// The callback mask comes from T at compile time, whereas the TypeInfo overload uses the mask
// stored in the registry. An unregistered T still attaches, with a null type.
template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>();
    return static_cast<T*>(Attach(std::move(c), LookupTypeOf(typeid(T)), CallbackMaskOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    // The Transform is not in components_, so the loop below would never find it.
    if constexpr (std::is_same_v<T, Transform>) return transform_.get();
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

// Depth first, starting with this object: with children A and B, a match on a child of A is
// returned before one on B itself. Unless inactive objects are included, an inactive object hides
// its whole subtree, and a start object under an inactive parent gives null.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_->children())
        if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

// Same order and activity rule as GetComponentInChildren, but gathers every match; an inactive
// start gives an empty vector.
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* ch : transform_->children())
        for (T* t : ch->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

// Begins with this object and climbs to the root, so the nearest match wins. Active flags are not
// checked.
template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_.get(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

// Defined here because it needs the complete GameObject type. Gives null for a component that is
// not attached to an object.
template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
