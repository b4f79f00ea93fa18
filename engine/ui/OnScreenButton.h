#pragma once
#include <string>

#include "engine/ui/PointerHandler.h"

namespace engine::ui {

// An on-screen button that holds a named virtual input button ("Jump", "Run", "ComboAttack",
// "Pee") down while pressed. Hiding or disabling it releases.
class OnScreenButton : public PointerHandler {
public:
    std::string buttonName = "Jump";

    bool held() const { return down_; }

    bool OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    void Release();
    int pointer_ = kNoPointer;
    bool down_ = false;
    std::string writtenName_;  // the name pressed, in case buttonName changes while held
};

}  // namespace engine::ui
