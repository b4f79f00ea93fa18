#pragma once
#include "engine/core/Math.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {

// One pointer event as the UI delivers it. Pointer -1 is the mouse; touches use their finger id.
struct PointerEvent {
    int pointerId = -1;
    Vec2 position{0.0f};       // pixels, origin bottom-left
    Vec2 pressPosition{0.0f};  // where this press began
    Vec2 delta{0.0f};          // pixels moved since the last event of this press
    bool groupsInteractable = true;  // the canvas groups above the handler allow interaction
};

// A component that takes pointer presses. The UI hit-tests graphics, then hands the press to the
// nearest enabled handler on the hit object or its ancestors; that handler then gets the drags,
// the release and, when released over itself, the click.
class PointerHandler : public UIBehaviour {
public:
    // Return false to refuse the press (it is then consumed by nobody).
    virtual bool OnPointerDown(const PointerEvent& e) { return true; }
    virtual void OnPointerDrag(const PointerEvent& e) {}  // every frame while held, moved or not
    virtual void OnPointerUp(const PointerEvent& e) {}    // released or cancelled
    virtual void OnPointerClick(const PointerEvent& e) {} // released over the handler that was pressed

    // The layout pass records where this handler is in its node list (valid for layoutSerial).
    int layoutNode = -1;
    long layoutSerial = -1;

protected:
    explicit PointerHandler(uint8_t extraRoles = 0) : UIBehaviour(uint8_t(kRoleHandler | extraRoles)) {}
};

}  // namespace engine::ui
