#pragma once
#include "engine/core/Component.h"

namespace game {

// Turns its object to face the game manager's aim point, lookAtPos, keeping world up as its up.
class LookAtRotation : public engine::Component {
public:
    void Start() override;
    void Update() override;
};

}  // namespace game
