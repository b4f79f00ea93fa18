/*
 * Fires onClick from a pointer click and registers onClick as a content field.
 */
#include "engine/ui/Button.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

void Button::OnPointerClick(const PointerEvent& e) {
    // The button's own flag, the groups' flag carried by the event and the active state must all
    // permit the click.
    if (!interactable || !e.groupsInteractable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

namespace {
const TypeRegistrar registrar(kUITypes, "Button", [](TypeRegistry& r) {
    r.Component<Button>("Button").Base<Selectable>().Field("onClick", &Button::onClick);
});
}  // namespace

}  // namespace engine::ui
