/*
 * Keeps one selected button and lets pad or keyboard buttons move, press and drop it, relying on
 * UISystem's layout for what exists and what a press would hit. ProcessInput turns button states
 * into Submit and Move calls and times the repeat of a held direction. Move and Submit work from a
 * fresh candidate list instead of the stored selection alone, while Validate drops a stale
 * selection after a layout. Submit goes back into UISystem's pointer functions. AppendFrame only
 * produces draw items, which UISystem inserts and numbers.
 */
#include "engine/ui/UINavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {
namespace {
struct DirectionButton {
    NavDirection direction;
    const char* name;
    Vec2 axis;  // screen pixels, y up
};
// Of indexes this table by the enum's value, so the rows must stay in NavDirection's order.
constexpr DirectionButton kDirections[] = {
    {NavDirection::Up, "UIUp", {0, 1}},
    {NavDirection::Down, "UIDown", {0, -1}},
    {NavDirection::Left, "UILeft", {-1, 0}},
    {NavDirection::Right, "UIRight", {1, 0}},
};

const DirectionButton& Of(NavDirection d) { return kDirections[int(d)]; }

// Whether a pointer could press this widget now, ignoring which canvas is on top.
bool Pressable(UISystem& ui, const UISystem::NavigableWidget& w) {
    Selectable* s = w.widget;
    if (!w.groupsInteractable || !s->interactable || !s->isActiveAndEnabled()) return false;
    // HandlerAt returns null while an active dropdown list is open, so no widget passes then.
    const Vec2 centre = w.screenRect.center();
    const UIRect screen{{0, 0}, {float(UISystem::ScreenWidth()), float(UISystem::ScreenHeight())}};
    return screen.Contains(centre) && ui.HandlerAt(centre) == s;  // on screen, and nothing drawn above covers it
}
}  // namespace

std::vector<UINavigation::Candidate> UINavigation::Candidates(UISystem& ui) const {
    std::vector<Candidate> out;
    int top = std::numeric_limits<int>::min();
    for (const UISystem::NavigableWidget& w : ui.NavigableWidgets()) {
        if (!Pressable(ui, w)) continue;
        out.push_back({w.widget, w.screenRect, w.canvas});
        top = std::max(top, w.canvas);
    }
    // Draw order survives the filter, and Move relies on it for its first choice and for ties.
    // With pressable widgets on canvases 0, 0 and 2, only the last stays.
    std::erase_if(out, [top](const Candidate& c) { return c.canvas != top; });
    return out;
}

// Runs on every layout while something is selected: one hit test for the selection, then only
// the widgets of higher canvases, up to the first pressable one.
void UINavigation::Validate(UISystem& ui) {
    Selectable* s = selected_.get();
    if (!s) {
        Clear();  // destroyed
        return;
    }
    const std::vector<UISystem::NavigableWidget> widgets = ui.NavigableWidgets();
    const UISystem::NavigableWidget* mine = nullptr;
    for (const auto& w : widgets)
        if (w.widget == s) mine = &w;
    if (!mine || !Pressable(ui, *mine)) {
        Clear();
        return;
    }
    for (const auto& w : widgets)
        if (w.canvas > mine->canvas && Pressable(ui, w)) {
            Clear();
            return;
        }
}

void UINavigation::Clear() {
    selected_ = nullptr;
}

bool UINavigation::Move(UISystem& ui, NavDirection direction) {
    const std::vector<Candidate> candidates = Candidates(ui);
    if (candidates.empty()) {
        Clear();
        return false;
    }
    const Candidate* from = nullptr;
    for (const Candidate& c : candidates)
        if (c.widget == selected_.get()) from = &c;
    // A selection that is no longer a candidate counts as none, so the move starts over at the
    // first one.
    if (!from) {
        selected_ = Ref<Selectable>(candidates.front().widget);
        return true;
    }
    const Vec2 axis = Of(direction).axis;
    const Vec2 origin = from->screenRect.center();
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Candidate& c : candidates) {
        if (&c == from) continue;
        const Vec2 d = c.screenRect.center() - origin;
        // The axis has unit length: along is the distance in the pressed direction, across the
        // distance sideways. For Up and d = (30, 40), along is 40 and across is 30.
        const float along = d.x * axis.x + d.y * axis.y;
        if (along < config.minAdvance) continue;
        const float across = std::abs(d.x * axis.y - d.y * axis.x);
        // That widget is 50 pixels away at 0.644 radians, so with weight 2 it scores about 114;
        // one 100 pixels straight up scores 100 and wins.
        const float score = std::sqrt(along * along + across * across) * (1.0f + config.angleWeight * std::atan2(across, along));
        if (score < bestScore) {  // ties: the first in draw order
            bestScore = score;
            best = &c;
        }
    }
    if (!best) return false;
    selected_ = Ref<Selectable>(best->widget);
    return true;
}

bool UINavigation::Submit(UISystem& ui) {
    Selectable* s = selected_.get();
    if (!s) return false;
    for (const Candidate& c : Candidates(ui)) {
        if (c.widget != s) continue;
        const Vec2 at = c.screenRect.center();
        // Down and up at one point make a tap; the navigation id keeps PointerDown from clearing
        // the selection.
        ui.PointerDown(UISystem::kNavigationPointer, at);
        ui.PointerUp(UISystem::kNavigationPointer, at);
        return true;
    }
    Clear();
    return false;
}

void UINavigation::ProcessInput(UISystem& ui, float dt) {
    if (Input::GetButtonDown("Submit")) Submit(ui);
    if (Input::GetButtonDown("Cancel"))
        if (Dropdown* d = ui.expandedDropdown()) d->Hide();

    bool pressed = false;
    // Directions pressed in the same frame each move once, and the last in table order is the one
    // that repeats.
    for (const DirectionButton& b : kDirections) {
        if (!Input::GetButtonDown(b.name)) continue;
        Move(ui, b.direction);
        held_ = b.direction;
        holding_ = true;
        repeatIn_ = config.repeatDelay;
        pressed = true;
    }
    if (pressed || !holding_) return;
    if (!Input::GetButton(Of(held_).name)) {
        holding_ = false;
        return;
    }
    repeatIn_ -= dt;
    if (repeatIn_ > 0) return;
    // The overshoot is carried over: at -0.02 with an interval of 0.15, the next repeat is 0.13 s
    // away. The floor of 0 stops a long frame from building up a burst of moves.
    repeatIn_ = std::max(repeatIn_ + config.repeatInterval, 0.0f);
    Move(ui, held_);
}

void UINavigation::AppendFrame(const UIRect& rect, float alpha, int sortingOrder, const GameObject* object,
                               std::vector<UIDrawItem>& out) const {
    const float a = config.frameColor.a * alpha;
    if (a <= 0) return;
    const UIRect r = rect.Normalized();
    const float t = config.frameThickness, g = config.frameGap;
    const Vec2 lo = r.min - Vec2(g + t), hi = r.max() + Vec2(g + t);
    const Vec2 outer = hi - lo;
    // The left and right bars are shortened by two thicknesses so the corners are not painted
    // twice, which would show with a translucent colour.
    const UIRect sides[] = {
        {lo, {outer.x, t}},                        // bottom
        {{lo.x, hi.y - t}, {outer.x, t}},          // top
        {{lo.x, lo.y + t}, {t, outer.y - 2 * t}},  // left
        {{hi.x - t, lo.y + t}, {t, outer.y - 2 * t}},  // right
    };
    for (const UIRect& side : sides) {
        UIDrawItem item;
        item.kind = UIDrawItem::Kind::Image;
        item.rect = side;
        item.color = config.frameColor;
        item.color.a = a;
        item.canvasSortingOrder = sortingOrder;
        item.object = object;
        item.navigationFrame = true;
        out.push_back(std::move(item));
    }
}

}  // namespace engine::ui
