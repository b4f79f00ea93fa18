#pragma once
#include "engine/core/Component.h"

namespace game {

// A spawned effect that removes itself 5 s after its first frame.
class FireballDestroy : public engine::Component {
public:
    void Start() override;
};

}  // namespace game
