#pragma once
#include "engine/core/Component.h"
#include "game/core/IUpdateOptimizer.h"

namespace game {

// The hero's input reader. This holds the switches other managers write; reading the controls
// each frame and driving the character come with the hero's locomotion.
class ControllerInputManager : public engine::Component, public IUpdateOptimizer {
public:
    bool CanControl = true;  // false: the hero ignores the player's input
    bool m_Fly = false;      // a flight toggle was requested

    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
    // Flips the hero character's flight flag (walk -> fly, fly -> walk).
    void ToggleCharacterFly();
};

}  // namespace game
