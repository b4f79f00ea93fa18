#pragma once
#include "engine/timeline/TrackMixer.h"

namespace engine {

// Animation track on an Animator: a clip with a state name plays that state when it becomes the
// strongest clip (cross-fading over its ease-in); a clip with an animation poses the bones from
// it at the clip's local time, clips blended by their weights over the animator's own pose.
class AnimationMixer : public TrackMixer {
public:
    void OnGraphStart(PlayableDirector& director, const TimelineTrack& track, Object* binding) override;
    void ProcessFrame(const MixerFrame& frame) override;

private:
    const TimelineClip* current_ = nullptr;  // the clip whose state was played last
};

}  // namespace engine
