#pragma once
#include <string>

#include "engine/ui/PointerHandler.h"

namespace engine::ui {

// A touch area for looking around. While a pointer that pressed inside it is held, its movement
// this frame (in canvas units, so the feel does not depend on the screen) times sensitivity is
// written every frame to the two named virtual axes; 0 when it holds still and after release.
class OnScreenLookArea : public PointerHandler {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float sensitivity = 0.1f;  // axis units per canvas unit moved

    Vec2 value() const { return value_; }
    bool held() const { return pointer_ != kNoPointer; }

    bool OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    void Write(const Vec2& v);
    int pointer_ = kNoPointer;
    Vec2 value_{0.0f};
};

}  // namespace engine::ui
