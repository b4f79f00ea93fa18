#include "game/cutscenes/PostProcessTrackMixer.h"

#include "engine/render/PostProcessVolume.h"
#include "game/cutscenes/PostProcessBehaviour.h"

namespace game {

using namespace engine;

void PostProcessTrackMixer::ProcessFrame(const MixerFrame& frame) {
    auto* volume = dynamic_cast<PostProcessVolume*>(frame.binding);
    if (!volume) return;
    std::shared_ptr<PostProcessProfile> shown;
    // Weights are not blended: with clips at 0.6 and then 0.4, the second one's profile is shown.
    // A later weighted clip with an empty Profile clears an earlier choice.
    for (const MixerInput& in : frame.inputs)
        if (in.weight > 0)
            if (const auto* pp = in.Data<PostProcessBehaviour>()) shown = pp->Profile;
    volume->profile = shown;
}

}  // namespace game
