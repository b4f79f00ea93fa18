#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/PostProcessProfile.h"

namespace engine {

// Applies its profile to the whole screen, blended in by weight. Enabled volumes apply in the
// order they were enabled; a volume without a profile changes nothing.
class PostProcessVolume : public Component {
public:
    std::shared_ptr<PostProcessProfile> profile;  // swapped at run time (cut-scenes)
    float weight = 1.0f;                          // 0..1

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
