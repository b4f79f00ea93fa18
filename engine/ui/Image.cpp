/*
 * Keeps an image's fill fraction within 0..1 and registers Image and its two enums for content.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {
namespace {
// NaN becomes 0, since std::clamp would return it unchanged.
float Clamp01OrZero(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void Image::SetFillAmount(float v) { fillAmount = Clamp01OrZero(v); }
// fillAmount is public and a content field, so it can hold an unclamped number; 1.5 written
// directly stays stored but reads as 1 here.
float Image::clampedFillAmount() const { return Clamp01OrZero(fillAmount); }

namespace {
const TypeRegistrar registrar(kUITypes, "Image", [](TypeRegistry& r) {
    // The numbers here and in FillMethod must match the enumerator order in Image.h.
    r.Enum<ImageType>("ImageType", {{"Simple", 0}, {"Filled", 1}});
    r.Enum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    r.Component<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type:" names the component in content
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount)
        .Method("SetFillAmount", &Image::SetFillAmount);
});
}  // namespace

}  // namespace engine::ui
