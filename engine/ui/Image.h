#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

enum class ImageType {
    Simple,  // the sprite stretched over the rectangle
    Filled,  // only the fillAmount part is shown, per fillMethod
};

enum class FillMethod {
    Horizontal,  // fillOrigin 0 = from the left, 1 = from the right
    Vertical,    // fillOrigin 0 = from the bottom, 1 = from the top
    Radial360,   // fillOrigin 0 bottom, 1 right, 2 top, 3 left
};

// A sprite (or a plain colour when none is set) over the widget's rectangle.
class Image : public Graphic {
public:
    Image() : Graphic(Kind::Image) {}

    std::shared_ptr<Sprite> sprite;  // empty: drawn plain white, tinted by color
    ImageType type = ImageType::Simple;  // registered as "imageType": "type:" names the component
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;       // Radial360 only
    float fillAmount = 1.0f;         // 0..1 (values outside are clamped when drawn)

    void SetFillAmount(float v);     // clamps to 0..1
    float clampedFillAmount() const;
};

}  // namespace engine::ui
