/*
 * Clamps the fill on set and on read, as fillAmount is public.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {
// std::clamp alone would let NaN through.
float Clamp01OrZero(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void Image::SetFillAmount(float v) { fillAmount = Clamp01OrZero(v); }
float Image::clampedFillAmount() const { return Clamp01OrZero(fillAmount); }

}  // namespace engine::ui
