#pragma once
// Pad and keyboard operation of menus and panels: one selected button, moved by the "UIUp",
// "UIDown", "UILeft" and "UIRight" buttons and pressed by "Submit" (see InputBindings.h).
//
// Candidates are the interactable, active Buttons a pointer could press right now: the widget's
// own flag, its component and its canvas groups allow it, and a press at its rectangle's centre
// would reach it: the centre is on the screen and no raycast target drawn above covers it. Only the
// topmost canvas that has any candidate counts (highest sortingOrder, ties in draw order); none
// while a dropdown list is open, since that takes every press.
//
// Nothing is selected until a direction is pressed; the first press selects the first candidate
// in draw order (designers put a panel's main action first), later presses the nearest candidate
// in that direction (see UINavigationConfig::angleWeight); with none there the selection stays.
// A held direction repeats. "Submit" presses the selected button as a tap at its centre through
// UISystem's pointer path, so its onClick list runs exactly as for a tap; with nothing selected it
// does nothing. "Cancel" closes an open dropdown list.
//
// The selection is dropped when its widget stops being a candidate (checked on every layout) and
// when a mouse button or a touch presses the UI; it is not brought back by itself.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIRect.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Selectable;
class UISystem;

enum class NavDirection { Up, Down, Left, Right };

struct UINavigationConfig {
    Color frameColor{1.0f, 0.85f, 0.1f, 1.0f};  // the selection frame; alpha times the button's canvas groups' alpha
    float frameThickness = 4.0f;                 // pixels, each side of the frame
    float frameGap = 3.0f;                       // pixels between the button's rectangle and the frame
    // A candidate's score is its centre distance times (1 + angleWeight * angle), the angle in
    // radians between the pressed direction and the line to its centre; the lowest score wins.
    float angleWeight = 2.0f;
    float minAdvance = 1.0f;       // pixels a candidate's centre must lie beyond the selection's along the direction
    float repeatDelay = 0.45f;     // seconds of unscaled time a direction is held before it repeats
    float repeatInterval = 0.15f;  // seconds of unscaled time between repeats after that
};

class UINavigation {
public:
    struct Candidate {
        Selectable* widget = nullptr;  // valid until the UI changes
        UIRect screenRect;             // pixels, origin bottom-left
        int canvas = 0;                // root canvas in draw order (higher = on top)
    };

    UINavigationConfig config;

    explicit UINavigation(UINavigationConfig c = {}) : config(c) {}

    // One frame of the named buttons ("Submit", then "Cancel", then the directions), from
    // UISystem's input phase after the pointers were delivered. dt: seconds of unscaled time.
    void ProcessInput(UISystem& ui, float dt);

    // Selects the first candidate when nothing is selected, else the best one in that direction.
    // Returns whether the selection changed.
    bool Move(UISystem& ui, NavDirection direction);
    // Presses the selected button; false when nothing is (still) selected.
    bool Submit(UISystem& ui);
    void Clear();
    Selectable* selected() const { return selected_.get(); }

    // This moment's candidates, in draw order.
    std::vector<Candidate> Candidates(UISystem& ui) const;
    // Drops the selection unless its widget is still a candidate (UISystem::Layout calls it).
    void Validate(UISystem& ui);
    // The selection frame around rect (the button's screen rectangle) as four thin images
    // appended to out; nothing when alpha (the button's groups' alpha) is 0.
    void AppendFrame(const UIRect& rect, float alpha, int sortingOrder, const GameObject* object,
                     std::vector<UIDrawItem>& out) const;

private:
    Ref<Selectable> selected_;
    NavDirection held_ = NavDirection::Up;  // the direction last pressed, while it is held
    bool holding_ = false;
    float repeatIn_ = 0;  // seconds until the held direction repeats
};

}  // namespace engine::ui
