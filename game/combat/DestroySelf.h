#pragma once
#include "engine/core/Component.h"

namespace game {

// Removes its own object as soon as it is created (a placeholder that must not reach play).
class DestroySelf : public engine::Component {
public:
    void Awake() override;
};

}  // namespace game
