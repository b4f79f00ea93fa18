#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/timeline/TrackMixer.h"

namespace game {

// Sends the bound AI to each clip's destination once per play: when the clip's weight is above
// one half and the AI's agent is on the navmesh, the AI's target becomes the destination.
class AIDestinationMixer : public engine::TrackMixer {
public:
    void OnGraphStart(engine::PlayableDirector& director, const engine::TimelineTrack& track,
                      engine::Object* binding) override;
    void ProcessFrame(const engine::MixerFrame& frame) override;

private:
    std::vector<engine::Ref<engine::Transform>> destinations_;  // per clip, resolved at graph start
    std::vector<bool> destinationSet_;                           // per clip, cleared at graph start
};

}  // namespace game
