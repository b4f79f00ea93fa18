#pragma once
#include "engine/core/Component.h"

namespace game {

// A spawned effect that removes itself 2 s after its first frame.
class FireMissileLife : public engine::Component {
public:
    void Start() override;
};

}  // namespace game
