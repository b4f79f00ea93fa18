#include "engine/ui/TouchControls.h"

#include "engine/input/Input.h"

namespace engine::ui {

bool TouchControls::Shown() const {
    switch (Input::lastDevice()) {
        case InputDevice::Touch: return true;
        case InputDevice::None: return showOnTouchScreen && Input::touchScreen();
        default: return false;
    }
}

}  // namespace engine::ui
