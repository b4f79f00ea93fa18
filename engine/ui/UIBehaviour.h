#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace engine::ui {

// What a UI component contributes to the per-frame layout pass. The pass casts each component of
// a canvas object once to UIBehaviour and dispatches on these bits.
enum UIRoleBits : uint8_t {
    kRoleRect = 1u << 0,     // RectTransform
    kRoleGroup = 1u << 1,    // CanvasGroup
    kRoleGraphic = 1u << 2,  // Image, Text
    kRoleHandler = 1u << 3,  // takes pointer presses (buttons, sliders, on-screen controls)
    kRoleCanvas = 1u << 4,   // Canvas
    kRoleNavigable = 1u << 5,  // a Selectable the pad / keyboard selects and "Submit" presses (Button)
    kRoleTouchOnly = 1u << 6,  // TouchControls: the subtree shows to touch players only
};

// Base of every UI component.
class UIBehaviour : public Component {
public:
    uint8_t uiRoles() const { return roles_; }
    // Called by the layout pass before the object's children are laid out; widgets that drive
    // child visuals (a slider's fill, a dropdown's caption) update them here.
    virtual void OnLayout() {}

protected:
    explicit UIBehaviour(uint8_t roles) : roles_(roles) {}

private:
    uint8_t roles_;
};

}  // namespace engine::ui
