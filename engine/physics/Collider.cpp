/*
 * Ties a collider's registration in the physics world to its lifetime and finds the body it
 * belongs to. Enabling registers it, while disabling, destroying and the destructor each
 * unregister it if world_ is still set.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    if (world_) world_->Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (!Engine::HasCurrent()) return;
    if (auto* w = Engine::Current().GetService<PhysicsWorld>()) w->Register(this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(this);
}

void Collider::OnDestroy() {
    if (world_) world_->Unregister(this);
}

bool Collider::NoteDegenerate(const std::string& reason) {
    // Passing "" stores the sound state and returns false, after which the same fault is reported
    // again.
    if (reason == degenerate_) return false;
    degenerate_ = reason;
    return !reason.empty();
}

namespace {
const TypeRegistrar registrar(kPhysicsTypes, "Collider", [](TypeRegistry& r) {
    r.Component<Collider>("Collider").Field("isTrigger", &Collider::isTrigger).Field("material", &Collider::material);
});
}  // namespace

}  // namespace engine
