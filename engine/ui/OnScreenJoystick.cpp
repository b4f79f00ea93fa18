/*
 * Turns one pointer's offset from the widget's centre into two virtual axes. A press claims the
 * stick, and drags from the same pointer go through Follow, which limits the offset, moves the
 * handle and writes the axes. Lifting that pointer or disabling the widget goes through Release,
 * which centres everything.
 */
#include "engine/ui/OnScreenJoystick.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

bool OnScreenJoystick::OnPointerDown(const PointerEvent& e) {
    if (held() || !e.groupsInteractable) return false;  // one finger per stick
    pointer_ = e.pointerId;
    Follow(e.position);
    return true;
}

void OnScreenJoystick::OnPointerDrag(const PointerEvent& e) {
    if (e.pointerId == pointer_) Follow(e.position);
}

void OnScreenJoystick::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId == pointer_) Release();
}

void OnScreenJoystick::OnDisable() {
    // An idle stick skips the release, so disabling it does not write zeros to the axes.
    if (held() || value_ != Vec2(0.0f)) Release();
}

void OnScreenJoystick::Follow(const Vec2& screen) {
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const UIRect& r = rt->rect();
    // Travel in local units, taken from the shorter side: a 200x160 rectangle with handleRange 0.5
    // gives 80 * 0.5 = 40.
    const float radius = std::min(std::abs(r.size.x), std::abs(r.size.y)) * 0.5f * std::max(handleRange, 0.0f);
    if (radius <= 0) return;
    // From the rectangle's centre, whatever its pivot.
    const Vec2 fromCentre = rt->ScreenToLocalPoint(screen) - r.size * (Vec2(0.5f) - rt->pivot);
    Vec2 v = fromCentre / radius;
    const float len = glm::length(v);
    // Limits the push to full deflection and keeps its direction: an offset of 60 at radius 40 has
    // length 1.5 and becomes 1.
    if (len > 1.0f) v /= len;
    // The output is not rescaled past the dead zone: with 0.2, a push of 0.19 gives 0 and one of
    // 0.2 gives 0.2.
    if (len < std::clamp(deadZone, 0.0f, 1.0f)) v = Vec2(0.0f);
    // Uses the limited vector, so the handle never leaves its radius and rests in the centre
    // inside the dead zone.
    if (RectTransform* h = handle.get()) h->anchoredPosition = v * radius;
    Write(v);
}

void OnScreenJoystick::Release() {
    pointer_ = kNoPointer;
    if (RectTransform* h = handle.get()) h->anchoredPosition = Vec2(0.0f);
    Write(Vec2(0.0f));
}

void OnScreenJoystick::Write(const Vec2& v) {
    // Kept so that OnDisable can tell whether the axes still need zeroing.
    value_ = v;
    Input::SetVirtualAxis(horizontalAxis, v.x);
    Input::SetVirtualAxis(verticalAxis, v.y);
}

namespace {
const TypeRegistrar registrar(kUITypes, "OnScreenJoystick", [](TypeRegistry& r) {
    r.Component<OnScreenJoystick>("OnScreenJoystick")
        .Field("horizontalAxis", &OnScreenJoystick::horizontalAxis)
        .Field("verticalAxis", &OnScreenJoystick::verticalAxis)
        .Field("handle", &OnScreenJoystick::handle)
        .Field("handleRange", &OnScreenJoystick::handleRange)
        .Field("deadZone", &OnScreenJoystick::deadZone);
});
}  // namespace

}  // namespace engine::ui
