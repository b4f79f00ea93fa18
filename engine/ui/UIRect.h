#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine::ui {

// An axis-aligned rectangle: min corner and size. Screen rectangles are in pixels with the origin
// at the bottom-left; canvas rectangles are in canvas units (reference-resolution pixels).
struct UIRect {
    Vec2 min{0.0f};
    Vec2 size{0.0f};

    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    // Min edges inclusive, max edges exclusive, so two touching rectangles never both contain a point.
    bool Contains(const Vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }
    // The same area with a non-negative size (a negative scale flips a rectangle).
    UIRect Normalized() const {
        UIRect r = *this;
        if (r.size.x < 0) r.min.x += r.size.x, r.size.x = -r.size.x;
        if (r.size.y < 0) r.min.y += r.size.y, r.size.y = -r.size.y;
        return r;
    }
    bool operator==(const UIRect&) const = default;
};

}  // namespace engine::ui
