#include "engine/input/InputBindings.h"

namespace engine {

std::vector<AxisBinding> InputBindings::DefaultAxes() {
    std::vector<AxisBinding> v;
    AxisBinding h;
    h.name = "Horizontal";
    h.positiveKeys = {KeyCode::D, KeyCode::RightArrow};
    h.negativeKeys = {KeyCode::A, KeyCode::LeftArrow};
    h.gamepadAxis = GamepadAxis::LeftX;
    v.push_back(h);

    AxisBinding vert;
    vert.name = "Vertical";
    vert.positiveKeys = {KeyCode::W, KeyCode::UpArrow};
    vert.negativeKeys = {KeyCode::S, KeyCode::DownArrow};
    vert.gamepadAxis = GamepadAxis::LeftY;
    // A stick pushed fully up reports -1; inverted it gives +1, the same sign as W.
    vert.invertGamepad = true;
    v.push_back(vert);

    // Look axes are per-frame amounts already; smoothing would make the camera lag.
    AxisBinding mx;
    mx.name = "Mouse X";
    mx.mouseAxis = MouseAxis::X;
    mx.gamepadAxis = GamepadAxis::RightX;
    // Zero turns smoothing off, and clampToUnit is cleared as well because a fast mouse move can
    // exceed one unit: 30 pixels at 0.1 per pixel is 3.
    mx.sensitivity = 0;
    mx.clampToUnit = false;
    v.push_back(mx);

    // Starts as a copy of the X look axis, so it keeps the zero sensitivity and the missing clamp;
    // a later change to mx above this line affects both.
    AxisBinding my = mx;
    my.name = "Mouse Y";
    my.mouseAxis = MouseAxis::Y;
    my.gamepadAxis = GamepadAxis::RightY;
    my.invertGamepad = true;
    v.push_back(my);
    return v;
}

std::vector<ButtonBinding> InputBindings::DefaultButtons() {
    std::vector<ButtonBinding> v;
    v.push_back({"Jump", {KeyCode::Space}, {GamepadButton::A}});
    ButtonBinding run{"Run", {KeyCode::LeftShift}, {GamepadButton::B}};
    run.triggerAxis = GamepadAxis::TriggerLeft;
    v.push_back(run);
    v.push_back({"ComboAttack", {KeyCode::Mouse0}, {GamepadButton::X}});
    // Y is flight's; the right stick's click is free of every other binding (the guns take the triggers).
    v.push_back({"Pee", {KeyCode::P, KeyCode::Mouse1}, {GamepadButton::RightStick}});
    // Flight: toggle, climb and descend (the keys are also read directly by the hero's input reader).
    v.push_back({"Fly", {KeyCode::F}, {GamepadButton::Y}});
    ButtonBinding rise{"Rise", {KeyCode::E}, {GamepadButton::RightShoulder}};
    rise.triggerAxis = GamepadAxis::TriggerRight;
    v.push_back(rise);
    v.push_back({"Sink", {KeyCode::Q}, {GamepadButton::LeftShoulder}});
    // The gun: fire on the middle mouse button or the right trigger, reload on R or Back.
    ButtonBinding fire{"Fire", {KeyCode::Mouse2}, {}};
    fire.triggerAxis = GamepadAxis::TriggerRight;
    v.push_back(fire);
    v.push_back({"Reload", {KeyCode::R}, {GamepadButton::Back}});
    // HUD buttons' twins (engine/ui ButtonShortcut): the dash, and the context button (use, blow);
    // the left shoulder sinks only in flight, when no context button is shown.
    v.push_back({"Ability", {KeyCode::C}, {GamepadButton::LeftStick}});
    v.push_back({"Use", {KeyCode::G}, {GamepadButton::LeftShoulder}});
    // Menus and panels (engine/ui's navigation).
    v.push_back({"Submit", {KeyCode::Return}, {GamepadButton::A}});
    v.push_back({"Cancel", {KeyCode::Escape}, {GamepadButton::B}});
    v.push_back({"Pause", {KeyCode::Escape}, {GamepadButton::Start}});  // opens and closes the pause panel
    v.push_back({"UIUp", {KeyCode::UpArrow}, {GamepadButton::DPadUp}});
    v.push_back({"UIDown", {KeyCode::DownArrow}, {GamepadButton::DPadDown}});
    v.push_back({"UILeft", {KeyCode::LeftArrow}, {GamepadButton::DPadLeft}});
    v.push_back({"UIRight", {KeyCode::RightArrow}, {GamepadButton::DPadRight}});
    return v;
}

// Linear search by exact, case-sensitive name; with duplicates the first entry wins. The pointer
// leads into the vector, so adding or removing axes can invalidate it.
const AxisBinding* InputBindings::FindAxis(const std::string& name) const {
    for (auto& a : axes)
        if (a.name == name) return &a;
    return nullptr;
}

const ButtonBinding* InputBindings::FindButton(const std::string& name) const {
    for (auto& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

std::string InputBindings::AxisNames() const {
    std::string s;
    // The separator is chosen while s is still empty for the first name, so the list has no
    // leading or trailing comma.
    for (auto& a : axes) s += (s.empty() ? "" : ", ") + a.name;
    return s;
}

std::string InputBindings::ButtonNames() const {
    std::string s;
    for (auto& b : buttons) s += (s.empty() ? "" : ", ") + b.name;
    return s;
}

}  // namespace engine
