#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

// A look for the whole screen; volumes show one and the game swaps it at run time.
class PostProcessProfile : public Asset {
public:
    Color tint{1, 1, 1, 1};  // multiplies the image
    float saturation = 1.0f; // 0 = grey, 1 = unchanged, above 1 = more vivid
    float vignette = 0.0f;   // 0..1 darkening towards the corners

    std::string Validate() override;
};

// The neutral look and blends between looks (weight 0 = a, 1 = b).
struct PostProcessLook {
    Color tint{1, 1, 1, 1};
    float saturation = 1.0f;
    float vignette = 0.0f;

    static PostProcessLook Of(const PostProcessProfile& p) { return {p.tint, p.saturation, p.vignette}; }
    PostProcessLook BlendedTowards(const PostProcessLook& b, float weight) const;
    bool neutral() const;
};

}  // namespace engine
