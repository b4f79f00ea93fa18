#pragma once
#include "engine/core/Component.h"

namespace game {

// Keeps its object (a gun, a nozzle) looking at the game manager's aim point, lookAtPos.
class GunLookAt : public engine::Component {
public:
    void Start() override;
    void Update() override;
};

}  // namespace game
