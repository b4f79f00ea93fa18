#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

// Rides on another object: each frame its local position and rotation become the world position
// and rotation of ObjectToFollow (so it belongs at the root or under an unmoved parent).
class FollowHead : public engine::Component {
public:
    engine::Ref<engine::Transform> ObjectToFollow;

    void Update() override;
};

}  // namespace game
