/*
 * Checks a profile's designer values and does the arithmetic on looks, the plain copies of those
 * values that can be blended without touching the asset.
 */
#include "engine/render/PostProcessProfile.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/render/RenderModule.h"

namespace engine {

// An empty string means valid; only the first problem found is reported.
std::string PostProcessProfile::Validate() {
    if (saturation < 0) return "saturation must be 0 or more";
    if (vignette < 0 || vignette > 1) return "vignette must be between 0 and 1";
    return {};
}

PostProcessLook PostProcessLook::BlendedTowards(const PostProcessLook& b, float weight) const {
    float w = std::clamp(weight, 0.0f, 1.0f);
    // Saturation 1 blended towards 0 at weight 0.25 gives 1 + (0 - 1) * 0.25 = 0.75.
    auto mix = [w](float x, float y) { return x + (y - x) * w; };
    PostProcessLook out;
    out.tint = {mix(tint.r, b.tint.r), mix(tint.g, b.tint.g), mix(tint.b, b.tint.b), mix(tint.a, b.tint.a)};
    out.saturation = mix(saturation, b.saturation);
    out.vignette = mix(vignette, b.vignette);
    return out;
}

// Exact comparison is enough: blending equal values adds exactly 0, so neutral stays neutral.
bool PostProcessLook::neutral() const {
    return tint == Color{1, 1, 1, 1} && saturation == 1.0f && vignette == 0.0f;
}

namespace {
const TypeRegistrar registrar(kRenderTypes, "PostProcessProfile", [](TypeRegistry& r) {
    r.Asset<PostProcessProfile>("PostProcessProfile")
        .Field("tint", &PostProcessProfile::tint)
        .Field("saturation", &PostProcessProfile::saturation)
        .Field("vignette", &PostProcessProfile::vignette);
});
}  // namespace

}  // namespace engine
