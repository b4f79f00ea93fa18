/*
 * Runs onClick, checking interactability here because Button itself accepts every press.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::OnPointerClick(const PointerEvent& e) {
    if (!interactable || !e.groupsInteractable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

}  // namespace engine::ui
