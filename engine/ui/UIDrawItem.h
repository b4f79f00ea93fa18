#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// One thing the renderer draws for the UI this frame, in back-to-front order.
struct UIDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    UIRect rect;                           // screen pixels, origin bottom-left
    Color color;                           // the widget's colour, alpha times its canvas groups' alpha
    // Image
    std::shared_ptr<const Sprite> sprite;  // null: a plain white quad tinted by color
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;               // 0..1
    // Text
    std::string text;
    float fontSize = 14.0f;                // pixels (canvas font size times the canvas scale)
    TextAnchor alignment = TextAnchor::UpperLeft;

    int canvasSortingOrder = 0;
    int order = 0;                          // position in the frame's list
    bool navigationFrame = false;           // a side of the selected button's frame (UINavigation)
    const GameObject* object = nullptr;     // the widget's object; valid during this frame only
};

}  // namespace engine::ui
