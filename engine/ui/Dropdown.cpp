/*
 * Keeps a chosen index within the option list, mirrors it into the caption and lays out the rows
 * of the open list. A click toggles the list through Show and Hide, which also tell the UISystem
 * which dropdown is expanded. PickOption closes the list and then goes through SetValue, the path
 * that notifies listeners.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

int Dropdown::ClampValue(int v) const {
    if (options.empty()) return 0;
    return std::clamp(v, 0, int(options.size()) - 1);
}

// The caption is not touched here; OnLayout brings it up to date.
void Dropdown::SetValueWithoutNotify(int v) { value = ClampValue(v); }

void Dropdown::SetValue(int v) {
    const int old = value;
    value = ClampValue(v);
    // Compares the clamped result with the raw old value: with three options and value 2,
    // SetValue(9) stays at 2 and notifies nobody.
    if (value == old) return;
    if (Text* caption = captionText.get()) caption->text = options.empty() ? std::string() : options[size_t(value)];
    InvokeWithValue(onValueChanged, Value::Int(value));
    valueListeners_.Invoke(value);
}

void Dropdown::OnLayout() {
    if (Text* caption = captionText.get()) {
        const int v = ClampValue(value);
        // The conditional yields a temporary string, and binding it to a const reference keeps it
        // alive to the end of the block.
        const std::string& shown = options.empty() ? std::string() : options[size_t(v)];
        if (caption->text != shown) caption->text = shown;
    }
}

void Dropdown::Show() {
    if (expanded_ || options.empty()) return;
    UISystem* ui = UISystem::Find();
    if (!ui) return;
    expanded_ = true;
    ui->SetExpandedDropdown(this);
}

void Dropdown::Hide() {
    if (!expanded_) return;
    expanded_ = false;
    if (UISystem* ui = UISystem::Find()) ui->ClearExpandedDropdown(this);
}

// A disabled dropdown must not stay registered as the expanded one.
void Dropdown::OnDisable() { Hide(); }

void Dropdown::OnPointerClick(const PointerEvent& e) {
    if (!interactable || !e.groupsInteractable) return;
    if (expanded_)
        Hide();
    else
        Show();
}

UIRect Dropdown::OptionRect(int i) const {
    const RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return {};
    const UIRect& own = rt->screenRect();
    // Screen pixels per local unit, so itemHeight scales with the canvas; a flat rectangle uses 1
    // to avoid dividing by zero.
    const float pixelsPerUnit = rt->rect().size.y != 0 ? own.size.y / rt->rect().size.y : 1.0f;
    const float h = itemHeight > 0 ? itemHeight * pixelsPerUnit : own.size.y;
    const float listHeight = h * float(options.size());
    UIRect r{own.min, {own.size.x, h}};
    // Y grows upwards. The list opens below if it fits there, or if it fits on neither side. With
    // min.y 100 and three rows of 30, row 0 starts at 70 and row 2 at 10.
    if (own.min.y - listHeight >= 0 || own.max().y + listHeight > float(UISystem::ScreenHeight()))
        r.min.y = own.min.y - h * float(i + 1);  // below
    else
        r.min.y = own.max().y + h * float(int(options.size()) - 1 - i);  // above, first row nearest the top
    return r;
}

int Dropdown::OptionAt(const Vec2& screen) const {
    for (int i = 0; i < int(options.size()); ++i)
        if (OptionRect(i).Contains(screen)) return i;
    return -1;
}

void Dropdown::PickOption(int i) {
    // Closing first means listeners run by SetValue already see the list as closed.
    Hide();
    SetValue(i);
}

namespace {
const TypeRegistrar registrar(kUITypes, "Dropdown", [](TypeRegistry& r) {
    r.Component<Dropdown>("Dropdown")
        .Base<Selectable>()
        .Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value)
        .Field("captionText", &Dropdown::captionText)
        .Field("itemHeight", &Dropdown::itemHeight)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Method("SetValue", &Dropdown::SetValue)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide);
});
}  // namespace

}  // namespace engine::ui
