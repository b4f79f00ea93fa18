/*
 * Combines the widget's own switches with the walk up its canvas groups.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    return interactable && enabled() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

}  // namespace engine::ui
