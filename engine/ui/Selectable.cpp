/*
 * Decides whether a widget can be operated now: its own flag and enabled state are tested first,
 * and the canvas groups are consulted only if both hold.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    return interactable && enabled() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

namespace {
const TypeRegistrar registrar(kUITypes, "Selectable", [](TypeRegistry& r) {
    r.Component<Selectable>("Selectable").Field("interactable", &Selectable::interactable);
});
}  // namespace

}  // namespace engine::ui
