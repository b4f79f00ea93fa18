/*
 * Decides interaction by walking from an object up through its ancestors' groups.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

bool CanvasGroup::GroupsAllowInteraction(const engine::GameObject* obj) {
    for (const Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->enabled() || !g->alive()) continue;
            if (!g->interactable) return false;
            // Ends the walk, so a non-interactable group further up no longer matters.
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

}  // namespace engine::ui
