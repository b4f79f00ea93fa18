/*
 * Turns the movement of one captured pointer into two virtual input axes. A press claims the
 * pointer, each drag rescales its pixel delta to canvas units and writes it times sensitivity, and
 * release or disabling writes zeros so the axes do not keep the last movement. Events from other
 * pointers are ignored.
 */
#include "engine/ui/OnScreenLookArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

bool OnScreenLookArea::OnPointerDown(const PointerEvent& e) {
    if (held() || !e.groupsInteractable) return false;
    pointer_ = e.pointerId;
    Write(Vec2(0.0f));
    return true;
}

void OnScreenLookArea::OnPointerDrag(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    Vec2 moved = e.delta;
    if (RectTransform* rt = gameObject()->GetComponent<RectTransform>()) {
        // Screen size over canvas size gives pixels per unit: 200 pixels across 100 units is 2, so
        // a 10 pixel move counts as 5. With a zero side there is no ratio and the delta stays in
        // pixels.
        const Vec2 pixelsPerUnit = rt->rect().size.x != 0 && rt->rect().size.y != 0
                                       ? rt->screenRect().size / glm::abs(rt->rect().size)
                                       : Vec2(1.0f);
        if (pixelsPerUnit.x > 0 && pixelsPerUnit.y > 0) moved /= pixelsPerUnit;
    }
    Write(moved * sensitivity);
}

void OnScreenLookArea::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = kNoPointer;
    Write(Vec2(0.0f));
}

void OnScreenLookArea::OnDisable() {
    // An idle area returns early, so disabling it does not overwrite axes that something else
    // writes.
    if (!held() && value_ == Vec2(0.0f)) return;
    pointer_ = kNoPointer;
    Write(Vec2(0.0f));
}

void OnScreenLookArea::Write(const Vec2& v) {
    value_ = v;
    Input::SetVirtualAxis(horizontalAxis, v.x);
    Input::SetVirtualAxis(verticalAxis, v.y);
}

namespace {
const TypeRegistrar registrar(kUITypes, "OnScreenLookArea", [](TypeRegistry& r) {
    r.Component<OnScreenLookArea>("OnScreenLookArea")
        .Field("horizontalAxis", &OnScreenLookArea::horizontalAxis)
        .Field("verticalAxis", &OnScreenLookArea::verticalAxis)
        .Field("sensitivity", &OnScreenLookArea::sensitivity);
});
}  // namespace

}  // namespace engine::ui
