#pragma once
#include "engine/core/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// A push button. A pointer click runs onClick only while the button is interactable; code that
// calls onClick.Invoke() directly runs it regardless.
// Pads and keyboards select and press it too (UINavigation), through the same pointer path.
class Button : public Selectable {
public:
    Button() : Selectable(kRoleNavigable) {}

    EventList onClick;  // calls from content first, then run-time listeners

    void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace engine::ui
