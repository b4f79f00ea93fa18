#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

// Keeps its object looking at the object tagged "Player", found at the first frame.
class HouseLookAt : public engine::Component {
public:
    // Run-time state.
    engine::Ref<engine::Transform> Target;

    void Start() override;
    void Update() override;
};

}  // namespace game
