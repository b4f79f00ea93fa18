#pragma once
#include <functional>

#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ValueEvent.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue, shown by stretching fillRect (and placing handleRect)
// along the direction. Pressing or dragging it sets the value from the pointer.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;            // set it through SetValue from code: that clamps and notifies
    bool wholeNumbers = false;     // round the value to integers
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;   // stretched from the start edge to the value
    Ref<RectTransform> handleRect; // placed at the value
    EventList onValueChanged;      // after every change; empty-parentheses calls get the value

    void SetValue(float v);                  // clamped (and rounded); fires onValueChanged when it changes
    void SetValueWithoutNotify(float v);
    float ClampValue(float v) const;
    float normalizedValue() const;           // 0..1 along the direction
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    int AddValueChangedListener(std::function<void(float)> fn) { return valueListeners_.Add(std::move(fn)); }
    void RemoveValueChangedListener(int id) { valueListeners_.Remove(id); }
    void RemoveAllValueChangedListeners() { valueListeners_.Clear(); }

    void OnLayout() override;
    bool OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;

private:
    void SetFromPointer(const PointerEvent& e);
    ValueListeners<float> valueListeners_;
};

}  // namespace engine::ui
