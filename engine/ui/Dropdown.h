#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/ValueEvent.h"

namespace engine::ui {

// A choice among text options. A click opens the option list below it (above when there is no
// room); while open the list takes every press: a click on a row picks it, a click elsewhere
// closes the list.
class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    int value = 0;                 // index into options; set it through SetValue from code
    Ref<Text> captionText;         // shows the chosen option
    float itemHeight = 0.0f;       // canvas units per option row; 0 = the dropdown's own height
    EventList onValueChanged;      // after every change; empty-parentheses calls get the index

    void SetValue(int v);          // clamped to the options; fires onValueChanged when it changes
    void SetValueWithoutNotify(int v);
    int ClampValue(int v) const;
    void AddOptions(const std::vector<std::string>& more) { options.insert(options.end(), more.begin(), more.end()); }
    void ClearOptions() { options.clear(); value = 0; }

    void Show();
    void Hide();
    bool expanded() const { return expanded_; }
    // Screen rectangle of option row i while the list is open (pixels).
    UIRect OptionRect(int i) const;
    int OptionAt(const Vec2& screen) const;  // -1 outside the rows
    void PickOption(int i);                  // SetValue(i) and close

    int AddValueChangedListener(std::function<void(int)> fn) { return valueListeners_.Add(std::move(fn)); }
    void RemoveValueChangedListener(int id) { valueListeners_.Remove(id); }
    void RemoveAllValueChangedListeners() { valueListeners_.Clear(); }

    void OnLayout() override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnDisable() override;

private:
    ValueListeners<int> valueListeners_;
    bool expanded_ = false;
};

}  // namespace engine::ui
