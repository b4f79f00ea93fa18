/*
 * Computes how many pixels one canvas unit covers for a given screen size, and adds the canvas to
 * the UISystem on enable and removes it on disable.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

float Canvas::ComputeScale(int screenWidth, int screenHeight) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A zero or negative reference side would break the division and logarithm below, so the scale
    // falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Blend the width and height ratios in log space, so a screen twice as wide and half as high
    // as the reference keeps scale 1 at match 0.5.
    const float logW = std::log2(float(screenWidth) / referenceResolution.x);
    const float logH = std::log2(float(screenHeight) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With the 1280x720 reference, a 2560x720 screen has logW 1 and logH 0, so match 0.5 gives
    // 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::OnEnable() {
    if (auto* ui = UISystem::Find()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* ui = UISystem::Find()) ui->RemoveCanvas(this);
}

namespace {
const TypeRegistrar registrar(kUITypes, "Canvas", [](TypeRegistry& r) {
    // These numbers must follow the order of the enumerators in Canvas.h.
    r.Enum<CanvasScaleMode>("CanvasScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    r.Component<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor);
});
}  // namespace

}  // namespace engine::ui
