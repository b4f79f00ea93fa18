#pragma once
#include "engine/core/Ref.h"
#include "engine/timeline/TrackMixer.h"

namespace engine {

class GameObject;

// Activation track: the bound object is active exactly while one of the clips plays; when the
// timeline stops it takes the track's post-playback state.
class ActivationMixer : public TrackMixer {
public:
    void OnGraphStart(PlayableDirector& director, const TimelineTrack& track, Object* binding) override;
    void ProcessFrame(const MixerFrame& frame) override;
    void OnGraphStop(PlayableDirector& director, const TimelineTrack& track, Object* binding) override;

private:
    Ref<GameObject> seen_;
    bool initialActive_ = false;
};

}  // namespace engine
