/*
 * Decides from the device that gave the last input whether touch controls are visible.
 */
#include "engine/ui/TouchControls.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

bool TouchControls::Shown() const {
    switch (Input::lastDevice()) {
        case InputDevice::Touch: return true;
        case InputDevice::None: return showOnTouchScreen && Input::touchScreen();
        // Any other device hides them, even on a machine with a touch screen; that check and
        // showOnTouchScreen count only before the first input.
        default: return false;
    }
}

namespace {
const TypeRegistrar registrar(kUITypes, "TouchControls", [](TypeRegistry& r) {
    r.Component<TouchControls>("TouchControls").Field("showOnTouchScreen", &TouchControls::showOnTouchScreen);
});
}  // namespace

}  // namespace engine::ui
