#pragma once
#include "engine/core/Ref.h"
#include "engine/timeline/TrackMixer.h"

namespace engine {

class Component;

// Audio track on an AudioSource: the strongest clip's sound plays from its local time, at the
// clip's volume times its weight; outside clips the source is stopped. The source is driven
// through its registered designer fields ("clip", "volume", "time") and methods ("Play", "Stop"),
// so the timeline needs nothing of the audio library but its registration.
class AudioMixer : public TrackMixer {
public:
    void ProcessFrame(const MixerFrame& frame) override;
    void OnGraphStop(PlayableDirector& director, const TimelineTrack& track, Object* binding) override;

private:
    const TimelineClip* playing_ = nullptr;
    Ref<Component> source_;
};

}  // namespace engine
