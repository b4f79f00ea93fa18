#pragma once
#include "engine/ui/PointerHandler.h"

namespace engine::ui {

// Base of widgets the player operates: Button, Slider, Dropdown.
class Selectable : public PointerHandler {
public:
    bool interactable = true;

    // Its own flag, its component enabled, and the canvas groups above it all allow interaction.
    bool IsInteractable() const;

protected:
    explicit Selectable(uint8_t extraRoles = 0) : PointerHandler(extraRoles) {}
};

}  // namespace engine::ui
