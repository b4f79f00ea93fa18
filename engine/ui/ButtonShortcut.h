#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine::ui {

// A key or pad button that presses the Button on the same object, so a HUD button the mouse or a
// finger presses has a keyboard and pad twin: the named input button going down runs the Button's
// onClick while the Button is shown and interactable, as a click would.
class ButtonShortcut : public Component {
public:
    std::string buttonName;  // a named input button (engine/input's bindings), e.g. "Ability"

    void Update() override;
};

}  // namespace engine::ui
