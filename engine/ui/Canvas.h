#pragma once
#include "engine/core/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

enum class CanvasScaleMode {
    ConstantPixelSize,    // one canvas unit = scaleFactor pixels
    ScaleWithScreenSize,  // the reference resolution is stretched to the screen
};

// The root of a screen-space UI tree: its rectangle is the whole screen. Widgets are its
// descendants; canvases with a higher sortingOrder draw later (on top) and are hit first.
// A Canvas below another Canvas is laid out as part of the outer one.
class Canvas : public UIBehaviour {
public:
    Canvas() : UIBehaviour(kRoleCanvas) {}

    int sortingOrder = 0;                                      // higher = on top
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280.0f, 720.0f};                 // pixels the layout is designed for
    float matchWidthOrHeight = 0.5f;                           // 0 = follow width, 1 = follow height
    float scaleFactor = 1.0f;                                  // pixels per canvas unit (ConstantPixelSize)

    // Pixels per canvas unit on a screen of the given size.
    float ComputeScale(int screenWidth, int screenHeight) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::ui
