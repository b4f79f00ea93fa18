/*
 * Maps a pointer position to a value, and the value back to the anchors of the fill and handle. A
 * press or drag is normalised along the slider's direction and goes through SetNormalizedValue to
 * SetValue, which clamps it and notifies on a change. OnLayout reads the value afresh, so the
 * visuals also follow a value written straight to the field.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

float Slider::ClampValue(float v) const {
    // The bounds are sorted because std::clamp requires lo <= hi, and minValue may be the larger
    // one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN fails every comparison and would pass through std::clamp unchanged, so it becomes the
    // lower bound here.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float v) { value = ClampValue(v); }

void Slider::SetValue(float v) {
    const float old = value;
    value = ClampValue(v);
    // Compares the clamped result, so dragging on past an end already reached stays silent. The
    // new value is stored before the listeners run.
    if (value == old) return;
    InvokeWithValue(onValueChanged, Value::Float(value));
    valueListeners_.Invoke(value);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Swapped bounds work too, as both differences change sign: minValue 10, maxValue 0 and value
    // 7.5 give -2.5 / -10 = 0.25.
    return std::clamp((ClampValue(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::OnLayout() {
    const float n = normalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        // At n = 0.25 a reversed fill spans 0.75 to 1 and a normal one 0 to 0.25. Only the anchors
        // along the slider's axis are written; the cross axis keeps its own.
        fill->anchorMin[axis] = reversed ? 1.0f - n : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : n;
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reversed ? 1.0f - n : n;
        handle->anchorMin[axis] = handle->anchorMax[axis] = at;
    }
}

void Slider::SetFromPointer(const PointerEvent& e) {
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const Vec2 p = rt->ScreenToNormalizedPoint(e.position);
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float n = std::clamp(horizontal ? p.x : p.y, 0.0f, 1.0f);
    if (reversed) n = 1.0f - n;
    SetNormalizedValue(n);
}

bool Slider::OnPointerDown(const PointerEvent& e) {
    if (!interactable || !e.groupsInteractable) return false;
    SetFromPointer(e);
    return true;
}

void Slider::OnPointerDrag(const PointerEvent& e) {
    // Checked again on each drag, so a slider made non-interactable in the middle of a press stops
    // following the pointer.
    if (!interactable || !e.groupsInteractable) return;
    SetFromPointer(e);
}

namespace {
const TypeRegistrar registrar(kUITypes, "Slider", [](TypeRegistry& r) {
    // The numbers must match the declaration order of SliderDirection, which counts from 0.
    r.Enum<SliderDirection>("SliderDirection", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    r.Component<Slider>("Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
});
}  // namespace

}  // namespace engine::ui
