/*
 * Implements a scene node's state changes and its ownership of components. Activation and
 * attachment update the object first and then notify the engine found by engine(), which may be
 * null. The Transform is held apart from the component list, so construction, teardown and type
 * lookup each treat it separately.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(std::make_unique<Transform>()) {
    transform_->gameObject_ = this;
    transform_->type_ = LookupTypeOf(typeid(Transform));
}

GameObject::~GameObject() {
    // Marks every component before the first is freed, so none is destroyed beside an unmarked
    // sibling. The Transform outlives them all.
    for (auto& c : components_) c->MarkDead();
    components_.clear();
    transform_->MarkDead();
}

// An out-of-range layer is stored as 0: passing 32 to an object on layer 5 warns, moves it to 0
// and touches the Transform.
void GameObject::setLayer(int l) {
    if (l < 0 || l > 31) {
        Log::Warning("Layer " + std::to_string(l) + " of '" + name_ + "' is outside 0..31; using 0");
        l = 0;
    }
    if (l == layer_) return;
    layer_ = l;
    transform_->Touch();  // its watchers (physics) hear of it with the next pose check
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_.get(); t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Must be read before the flag changes; the engine needs the old effective state, which cannot
    // be computed afterwards.
    bool was = activeInHierarchy();
    activeSelf_ = value;
    if (Engine* e = engine()) e->OnActiveChanged(this, was);
}

Engine* GameObject::engine() const {
    if (scene_ && scene_->engine()) return scene_->engine();
    return Engine::HasCurrent() ? &Engine::Current() : nullptr;
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t mask) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->type_ = type;
    raw->callbacks_ = mask;
    components_.push_back(std::move(c));
    // Comes last, so the engine sees a component that is already owned, linked and typed.
    if (Engine* e = engine()) e->OnAttached(raw);
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.makeComponent) return nullptr;
    return Attach(type.makeComponent(), &type, type.callbackMask);
}

Component* GameObject::GetComponentByType(const TypeInfo& type) const {
    if (type.cpp && *type.cpp == typeid(Transform)) return transform_.get();
    // Matches by registered ancestry or, failing that, by the type's own isInstance test; the
    // earliest attached match wins.
    for (auto& c : components_)
        if (!c->destroyed_ && ((c->typeInfo() && c->typeInfo()->IsA(&type)) || (type.isInstance && type.isInstance(c.get()))))
            return c.get();
    return nullptr;
}

namespace {
// EventList::Call looks up this exact name when a call names no component, which lets content call
// SetActive.
const TypeRegistrar registrar(kCoreTypes, "GameObject", [](TypeRegistry& r) {
    r.Plain<GameObject>("GameObject", TypeKind::GameObject).Method("SetActive", &GameObject::SetActive);
});
}  // namespace

}  // namespace engine
