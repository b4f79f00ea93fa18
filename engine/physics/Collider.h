#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsMaterial.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
struct Access;
}

// Base of every collider. A collider with no Rigidbody on its object or a parent is static: it
// stays where its transform puts it and follows that transform when code moves it. With a
// Rigidbody above it, it is part of that body. A trigger stops nothing and reports
// OnTriggerEnter/OnTriggerExit; a disabled, deactivated or destroyed collider is simply gone
// (no exit is reported for it).
class Collider : public Component {
public:
    bool isTrigger = false;
    std::shared_ptr<PhysicsMaterial> material;  // null: the default surface (friction 0.6, no bounce)

    ~Collider() override;

    // The enabled Rigidbody on this object or its nearest parent that has one; null when static.
    Rigidbody* attachedRigidbody() const;
    // This collider's geometry in its object's local frame, before the object's scale.
    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One warning per fault: true the first time this fault (reason) is seen, until the collider
    // is sound again (reason ""). Shared by the physics world and CollectStaticShapes.
    bool NoteDegenerate(const std::string& reason);

private:
    friend struct physics_detail::Access;  // the physics world's bookkeeping
    PhysicsWorld* world_ = nullptr;  // set while registered
    physics_detail::ColliderState* state_ = nullptr;
    std::string degenerate_;
};

}  // namespace engine
