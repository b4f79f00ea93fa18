/*
 * Projects a world position through the main camera and converts the result into the parent
 * rectangle's space to place the widget. The camera, the parent and both rectangles are looked up
 * again each frame, so a change to one of them shows at the next LateUpdate.
 */
#include "game/combat/WorldToScreen.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/RectTransform.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void WorldToScreen::LateUpdate() {
    Transform* target = ObjectToFollow.get();
    Camera* cam = Camera::main();
    auto* rect = GetComponent<ui::RectTransform>();
    Transform* parent = transform()->parent();
    auto* parentRect = parent ? parent->gameObject()->GetComponent<ui::RectTransform>() : nullptr;
    // The widget and its parent both need a RectTransform for the conversion; if anything is
    // missing, the widget stays where it was last put.
    if (!target || !cam || !rect || !parentRect) return;
    const Vec3 s = cam->WorldToScreenPoint(target->position());
    // Canvas units from the parent's pivot: the anchored position of a widget anchored there.
    rect->anchoredPosition = parentRect->ScreenToLocalPoint(Vec2(s.x, s.y));
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "WorldToScreen", [](engine::TypeRegistry& r) {
    r.Component<WorldToScreen>("WorldToScreen").Field("ObjectToFollow", &WorldToScreen::ObjectToFollow);
});
}  // namespace

}  // namespace game
