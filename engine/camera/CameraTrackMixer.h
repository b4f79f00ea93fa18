#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/timeline/TrackMixer.h"

namespace engine {

class CameraBrain;
class VirtualCameraBase;

// The timeline's "Camera" track, bound to a brain: while a clip plays, its virtual camera (the
// director's exposed reference named by the clip) overrides the brain's choice; overlapping clips
// blend by their weights, and a clip easing in or out blends with what the brain shows otherwise.
class CameraTrackMixer : public TrackMixer {
public:
    void OnGraphStart(PlayableDirector& director, const TimelineTrack& track, Object* binding) override;
    void ProcessFrame(const MixerFrame& frame) override;
    void OnGraphStop(PlayableDirector& director, const TimelineTrack& track, Object* binding) override;

private:
    void Release();
    std::vector<Ref<VirtualCameraBase>> cameras_;  // per clip
    Ref<CameraBrain> brain_;
    int override_ = -1;
};

// Adds the "Camera" track type to the timeline.
void RegisterCameraTrack();

}  // namespace engine
