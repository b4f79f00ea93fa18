/*
 * Maps linear progress to eased progress with one closed-form expression per curve. Evaluate
 * cleans the input and pins both ends before its switch, so the formulas only deal with values
 * strictly between 0 and 1. The bounce curves share OutBounce, and the registrar at the end
 * exposes the curve names to content.
 */
#include "engine/ui/Ease.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {
namespace {
constexpr float kPi = 3.14159265358979323846f;
// Sets the Back overshoot: this value makes InBack dip to about -0.1 and OutBack peak at about
// 1.1.
constexpr float kBack = 1.70158f;
// InOutBack plays each half at half height, so it needs a larger constant, about 2.595, to keep
// the overshoot near 0.1.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal curvature, each shifted to its own low point and lifted so that
// neighbours meet at 1. The second has its low point 0.75 at t = 1.5/2.75 and is back at 1 when t
// = 2/2.75. The comma operator shifts t before the square is taken.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
    return t -= 2.625f / d, n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // NaN needs its own test because std::clamp would pass it through.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    // Some formulas miss their ends slightly: InExpo at 0 would give 2^-10, about 0.001.
    if (t == 0.0f || t == 1.0f) return t;  // exact ends for every curve
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The InOut power curves run the In shape at half size, then its mirror image: t = 0.25
        // gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InExpo: return std::exp2(10 * t - 10);
        case Ease::OutExpo: return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo: return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: return 1 + (kBack + 1) * std::pow(t - 1, 3.0f) + kBack * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
        // A sine with a period of 0.3 in t, under an envelope that doubles every 0.1.
        case Ease::InElastic: return -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic: return std::exp2(-10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            const float c = 2 * kPi / 4.5f;
            // At t = 0.5 the sine is -1 and the envelope 1, so both branches meet at 0.5.
            return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                            : (std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        // Flipped bounce first, then the plain one, each at half height: t = 0.25 gives (1 -
        // 0.765625) / 2, about 0.117.
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that matches no enumerator; progress then stays linear.
    return t;
}

namespace {
const TypeRegistrar registrar(kUITypes, "Ease", [](TypeRegistry& r) {
    // A new curve needs an entry here as well as a case in Evaluate.
    r.Enum<Ease>("Ease", {{"Linear", int(Ease::Linear)},       {"InSine", int(Ease::InSine)},
                          {"OutSine", int(Ease::OutSine)},     {"InOutSine", int(Ease::InOutSine)},
                          {"InQuad", int(Ease::InQuad)},       {"OutQuad", int(Ease::OutQuad)},
                          {"InOutQuad", int(Ease::InOutQuad)}, {"InCubic", int(Ease::InCubic)},
                          {"OutCubic", int(Ease::OutCubic)},   {"InOutCubic", int(Ease::InOutCubic)},
                          {"InQuart", int(Ease::InQuart)},     {"OutQuart", int(Ease::OutQuart)},
                          {"InOutQuart", int(Ease::InOutQuart)}, {"InExpo", int(Ease::InExpo)},
                          {"OutExpo", int(Ease::OutExpo)},     {"InOutExpo", int(Ease::InOutExpo)},
                          {"InBack", int(Ease::InBack)},       {"OutBack", int(Ease::OutBack)},
                          {"InOutBack", int(Ease::InOutBack)}, {"InElastic", int(Ease::InElastic)},
                          {"OutElastic", int(Ease::OutElastic)}, {"InOutElastic", int(Ease::InOutElastic)},
                          {"InBounce", int(Ease::InBounce)},   {"OutBounce", int(Ease::OutBounce)},
                          {"InOutBounce", int(Ease::InOutBounce)}});
});
}  // namespace

}  // namespace engine::ui
