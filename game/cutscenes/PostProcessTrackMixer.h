#pragma once
#include "engine/timeline/TrackMixer.h"

namespace game {

// The bound volume shows the profile of the last clip (in track order) with weight, none when
// no clip has weight.
class PostProcessTrackMixer : public engine::TrackMixer {
public:
    void ProcessFrame(const engine::MixerFrame& frame) override;
};

}  // namespace game
