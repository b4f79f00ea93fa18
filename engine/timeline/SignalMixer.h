#pragma once
#include <vector>

#include "engine/timeline/TrackMixer.h"

namespace engine {

// Signal track: each marker whose time is passed fires on the SignalReceivers of the bound object
// (the director's own object when unbound). Jumps skip markers unless they are retroactive.
class SignalMixer : public TrackMixer {
public:
    void OnGraphStart(PlayableDirector& director, const TimelineTrack& track, Object* binding) override;
    void ProcessFrame(const MixerFrame& frame) override;

private:
    void Fire(const MixerFrame& frame, size_t marker);
    std::vector<char> fired_;  // per marker: fired this play
};

}  // namespace engine
