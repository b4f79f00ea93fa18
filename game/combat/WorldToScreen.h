#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

// Keeps its HUD widget over a world object: each frame the widget goes to the main camera's
// screen point of ObjectToFollow (depth dropped).
class WorldToScreen : public engine::Component {
public:
    engine::Ref<engine::Transform> ObjectToFollow;

    void LateUpdate() override;
};

}  // namespace game
