#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
}

namespace game {

// Hero-suit visuals that follow flight: particles on while on, the suit's "_Panner" slides to 0.25.
class HeroMode : public engine::Component {
public:
    std::shared_ptr<engine::Material> heroSuit;           // may be empty
    std::vector<engine::Ref<engine::GameObject>> particles;
    float transformSpeed = 1;                             // "_Panner" units per second

    // Run-time state.
    bool isHeroModeOn = false;

    void Awake() override { HeroModeState(false); }
    void Update() override;
    // Called every frame by the character controller with its flight flag.
    void HeroModeState(bool state);
};

}  // namespace game
