/*
 * Turns a press on a widget into a held virtual input button, owned by one pointer from down to
 * up.
 */
#include "engine/ui/OnScreenButton.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

bool OnScreenButton::OnPointerDown(const PointerEvent& e) {
    // A second finger is refused while the first still holds the button.
    if (pointer_ != kNoPointer || !e.groupsInteractable) return false;
    pointer_ = e.pointerId;
    if (!down_) {
        down_ = true;
        // Saved so that Release lets go of the same name even if buttonName has changed since.
        writtenName_ = buttonName;
        Input::SetVirtualButton(writtenName_, true);
    }
    return true;
}

void OnScreenButton::OnPointerUp(const PointerEvent& e) {
    // Another pointer lifting must not end this press.
    if (e.pointerId != pointer_) return;
    pointer_ = kNoPointer;
    Release();  // input still reports a press released before the next frame as held for one frame
}

void OnScreenButton::OnDisable() {
    pointer_ = kNoPointer;
    Release();
}

void OnScreenButton::Release() {
    // Makes release write at most once per press, so disabling an idle button leaves the input
    // state alone.
    if (!down_) return;
    down_ = false;
    Input::SetVirtualButton(writtenName_, false);
}

namespace {
const TypeRegistrar registrar(kUITypes, "OnScreenButton", [](TypeRegistry& r) {
    r.Component<OnScreenButton>("OnScreenButton").Field("buttonName", &OnScreenButton::buttonName);
});
}  // namespace

}  // namespace engine::ui
