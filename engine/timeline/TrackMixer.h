#pragma once
#include <vector>

#include "engine/timeline/TimelineAsset.h"

namespace engine {

class Object;
class PlayableDirector;

// One clip as its track's mixer sees it in an evaluation.
struct MixerInput {
    float weight = 0.0f;      // 0..1 from the clip's eases; 0 outside the clip
    double localTime = 0.0;   // seconds into the clip's content (clipIn and speed applied)
    const TimelineClip* clip = nullptr;
    const void* data = nullptr;  // the custom track's clip data, or nullptr

    template <class T>
    const T* Data() const { return static_cast<const T*>(data); }
};

// One evaluation of one track.
struct MixerFrame {
    PlayableDirector* director = nullptr;
    const TimelineTrack* track = nullptr;
    Object* binding = nullptr;      // the bound object or component (of the track type's binding type)
    double time = 0.0;              // timeline seconds evaluated now
    double previousTime = 0.0;      // where the last evaluation was (see jumped, wrapped)
    bool jumped = false;            // first evaluation of a play, or time was set: no continuity from previousTime
    bool wrapped = false;           // a loop wrapped between previousTime and time
    bool final = false;             // the last evaluation before the timeline stops at its end
    double duration = 0.0;          // timeline seconds
    float deltaTime = 0.0f;         // seconds advanced since the last evaluation
    std::vector<MixerInput> inputs;  // every clip of the track, in track order
};

// Blends a track's clips onto its binding. One mixer per track per play ("graph"): made when
// playback starts, told when it starts and stops, asked to process every evaluated frame.
class TrackMixer {
public:
    virtual ~TrackMixer() = default;
    virtual void OnGraphStart(PlayableDirector& director, const TimelineTrack& track, Object* binding) {}
    virtual void ProcessFrame(const MixerFrame& frame) = 0;
    virtual void OnGraphStop(PlayableDirector& director, const TimelineTrack& track, Object* binding) {}
};

}  // namespace engine
