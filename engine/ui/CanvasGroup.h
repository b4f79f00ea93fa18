#pragma once
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {


// Opacity and input switches for a whole subtree. Nested groups multiply their alpha and AND
// their flags, up to a group that ignores its parents.
class CanvasGroup : public UIBehaviour {
public:
    CanvasGroup() : UIBehaviour(kRoleGroup) {}

    float alpha = 1.0f;              // 0..1, multiplies every graphic below
    bool interactable = true;        // false: buttons, sliders and on-screen controls below ignore presses
    bool blocksRaycasts = true;      // false: pointers pass through everything below
    bool ignoreParentGroups = false;

    // Whether the groups on obj and its ancestors allow interaction (enabled groups only).
    static bool GroupsAllowInteraction(const engine::GameObject* obj);
};

}  // namespace engine::ui
