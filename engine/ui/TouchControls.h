#pragma once
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Shows its subtree to a touch player only: while the last input came from a touch, or before any
// input on a machine with a touch screen. After keyboard, mouse or pad input the subtree is not
// drawn, lets every press through and cannot be selected or pressed. Put it on the object that
// holds the on-screen joystick and buttons; a touch anywhere brings them back at once (the touch
// that does it already reaches them).
class TouchControls : public UIBehaviour {
public:
    TouchControls() : UIBehaviour(kRoleTouchOnly) {}

    bool showOnTouchScreen = true;  // before any input: shown when the machine has a touch screen

    bool Shown() const;
};

}  // namespace engine::ui
