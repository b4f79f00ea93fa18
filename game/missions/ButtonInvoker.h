#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
}

namespace game {

// Presses a UI button from an event list, interactable or not.
class ButtonInvoker : public engine::Component {
public:
    engine::Ref<engine::ui::Button> Button;

    void OnClickInvokeButtton();
};

}  // namespace game
