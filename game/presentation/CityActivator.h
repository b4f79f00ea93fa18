#pragma once
#include "engine/core/Component.h"

namespace game {

// Switches the environment's main object on when the environment scene comes up.
class CityActivator : public engine::Component {
public:
    engine::Ref<engine::GameObject> Environment;

    void Awake() override;
};

}  // namespace game
