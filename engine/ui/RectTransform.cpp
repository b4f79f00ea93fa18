/*
 * Places a rectangle inside its parent and converts points between the screen and that rectangle.
 * ComputeRect only calculates from the anchor fields, while StoreLayout keeps a finished result
 * with its scale and offset. The point conversions read that stored state plus the current pivot,
 * so a changed anchor does not affect them until the next StoreLayout.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

UIRect RectTransform::ComputeRect(const UIRect& parent) const {
    const Vec2 lo = parent.min + parent.size * anchorMin;
    const Vec2 hi = parent.min + parent.size * anchorMax;
    UIRect r;
    r.size = (hi - lo) + sizeDelta;
    // The pivot is placed first and the corner follows from it. In a parent spanning 0 to 200,
    // with anchors and pivot at 0.5, anchoredPosition 10 and sizeDelta 100, the pivot lands at 110
    // and the rectangle spans 60 to 160.
    const Vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition;
    r.min = pivotPoint - r.size * pivot;
    return r;
}

void RectTransform::StoreLayout(const UIRect& rect, const Vec2& toScreenScale, const Vec2& toScreenOffset, long frame) {
    rect_ = rect;
    scale_ = toScreenScale;
    offset_ = toScreenOffset;
    screenRect_ = UIRect{offset_ + scale_ * rect.min, scale_ * rect.size}.Normalized();
    layoutFrame_ = frame;
}

Vec2 RectTransform::ScreenToLocalPoint(const Vec2& screen) const {
    // A zero scale cannot be inverted, so that axis takes frame coordinate 0 instead of infinity
    // or NaN.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    const Vec2 framePoint{safeDiv(screen.x - offset_.x, scale_.x), safeDiv(screen.y - offset_.y, scale_.y)};
    return framePoint - (rect_.min + rect_.size * pivot);
}

Vec2 RectTransform::LocalToScreenPoint(const Vec2& local) const {
    return offset_ + scale_ * (local + rect_.min + rect_.size * pivot);
}

Vec2 RectTransform::ScreenToNormalizedPoint(const Vec2& screen) const {
    const Vec2 local = ScreenToLocalPoint(screen) + rect_.size * pivot;  // from the rectangle's min corner
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(local.x, rect_.size.x), safeDiv(local.y, rect_.size.y)};
}

namespace {
const TypeRegistrar registrar(kUITypes, "RectTransform", [](TypeRegistry& r) {
    r.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
});
}  // namespace

}  // namespace engine::ui
