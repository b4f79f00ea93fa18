#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// An on-screen stick. A press inside it takes that pointer; while held, the offset from the
// stick's centre, as a fraction of its radius (clamped to the unit circle), is written to the
// two named virtual axes, and the handle follows the pointer. Release, hiding or disabling the
// stick writes 0 to both axes. It needs a raycast graphic (its background image) to be pressed.
class OnScreenJoystick : public PointerHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    Ref<RectTransform> handle;   // a child anchored at the stick's centre; moved by anchoredPosition
    float handleRange = 1.0f;    // radius of travel as a fraction of half the stick's smaller side
    float deadZone = 0.0f;       // 0..1: deflections below it read as 0

    Vec2 value() const { return value_; }  // -1..1 per axis, length at most 1
    bool held() const { return pointer_ != kNoPointer; }

    bool OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    void Follow(const Vec2& screen);
    void Release();
    void Write(const Vec2& v);
    int pointer_ = kNoPointer;
    Vec2 value_{0.0f};
};

}  // namespace engine::ui
