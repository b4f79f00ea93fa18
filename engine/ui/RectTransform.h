#pragma once
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {

// A widget's rectangle relative to its parent's (the canvas for top-level widgets). Anchors are
// fractions of the parent rectangle; with both anchors equal the widget has a fixed size, with
// them apart it stretches. Units are canvas units. The object's Transform local scale scales the
// widget and its children around the pivot; its position and rotation are not used by the UI.
class RectTransform : public UIBehaviour {
public:
    RectTransform() : UIBehaviour(kRoleRect) {}

    Vec2 anchorMin{0.5f, 0.5f};       // fraction of the parent rectangle, 0..1
    Vec2 anchorMax{0.5f, 0.5f};       // fraction of the parent rectangle, 0..1
    Vec2 pivot{0.5f, 0.5f};           // fraction of this rectangle; anchoredPosition moves it
    Vec2 anchoredPosition{0.0f};      // canvas units from the anchor reference point to the pivot
    Vec2 sizeDelta{100.0f, 100.0f};   // canvas units added to the anchors' span

    // This rectangle inside a parent rectangle (both in the parent's canvas units).
    UIRect ComputeRect(const UIRect& parent) const;

    // Results of the last layout pass (the UI lays out every frame while the object is active).
    const UIRect& rect() const { return rect_; }              // canvas units, in the parent's frame
    const UIRect& screenRect() const { return screenRect_; }  // pixels, origin bottom-left
    long layoutFrame() const { return layoutFrame_; }         // frame of the last layout; 0 = never
    // Screen pixels to canvas units relative to this rectangle's pivot, and back.
    Vec2 ScreenToLocalPoint(const Vec2& screen) const;
    Vec2 LocalToScreenPoint(const Vec2& local) const;
    // Where a screen point falls in this rectangle: (0, 0) bottom-left, (1, 1) top-right; not clamped.
    Vec2 ScreenToNormalizedPoint(const Vec2& screen) const;

    void StoreLayout(const UIRect& rect, const Vec2& toScreenScale, const Vec2& toScreenOffset, long frame);

private:
    UIRect rect_;
    UIRect screenRect_;
    Vec2 scale_{1.0f};   // screen = offset + scale * frame point
    Vec2 offset_{0.0f};
    long layoutFrame_ = 0;
};

}  // namespace engine::ui
