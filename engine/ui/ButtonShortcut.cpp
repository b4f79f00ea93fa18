/*
 * Gives a Button a second trigger: a polled named input button that bypasses the pointer path and
 * invokes onClick directly.
 */
#include "engine/ui/ButtonShortcut.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

void ButtonShortcut::Update() {
    if (buttonName.empty() || !Input::GetButtonDown(buttonName)) return;
    Button* button = gameObject()->GetComponent<Button>();
    // Invoke has no gate of its own, so the conditions a click has to meet are tested here first.
    if (button && button->isActiveAndEnabled() && button->IsInteractable()) button->onClick.Invoke();
}

namespace {
const TypeRegistrar registrar(kUITypes, "ButtonShortcut", [](TypeRegistry& r) {
    r.Component<ButtonShortcut>("ButtonShortcut").Field("buttonName", &ButtonShortcut::buttonName);
});
}  // namespace

}  // namespace engine::ui
