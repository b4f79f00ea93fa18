#pragma once
#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace game {

// Event-list moves of this object: onto another transform's pose at once, or out of its parent.
class Align : public engine::Component {
public:
    void AlignTransform(engine::Transform* t);
    void UnParent();
};

}  // namespace game
