/*
 * Walks up the transform chain to decide whether the canvas groups around an object let it take
 * input.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

bool CanvasGroup::GroupsAllowInteraction(const engine::GameObject* obj) {
    // Starts at the object itself; a null object has no groups and is allowed.
    for (const Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->enabled() || !g->alive()) continue;
            if (!g->interactable) return false;
            // Tested after the group's own flag, so a group that ignores its parents can still
            // refuse input; it only ends the search.
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

namespace {
const TypeRegistrar registrar(kUITypes, "CanvasGroup", [](TypeRegistry& r) {
    r.Component<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
});
}  // namespace

}  // namespace engine::ui
