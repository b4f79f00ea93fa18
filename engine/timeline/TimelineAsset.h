#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Asset.h"

namespace engine {

// What an activation track leaves its object as when the timeline stops.
enum class PostPlaybackState { Active, Inactive, Revert, LeaveAsIs };

// One clip of a track: when it plays, how it fades in and out, and what it plays. Which payload
// fields matter depends on the track type; custom tracks keep their own clip data in the clip
// under the field name their registration chose.
struct TimelineClip {
    std::string name;
    float start = 0.0f;     // seconds on the timeline
    float duration = 1.0f;  // seconds
    float easeIn = 0.0f;    // seconds of fade-in from the start
    float easeOut = 0.0f;   // seconds of fade-out before the end
    float clipIn = 0.0f;    // seconds skipped at the start of the clip's content
    float speed = 1.0f;     // content seconds per timeline second

    std::string state;                  // animation track: animator state to play when the clip starts
    AssetRef<AnimationClip> animation;  // animation track: clip sampled on the bound animator's bones
    AssetRef<Asset> audio;              // audio track: the sound (an AudioClip asset)
    float volume = 1.0f;                // audio track: 0..1, times the clip's weight
    bool loop = false;                  // animation/audio: repeat the content past its length
    std::string reference;              // camera track: exposed name of the virtual camera's object

    TimelineClip() = default;
    TimelineClip(const TimelineClip& o);
    TimelineClip& operator=(const TimelineClip& o);
    TimelineClip(TimelineClip&&) noexcept = default;
    TimelineClip& operator=(TimelineClip&&) noexcept = default;

    float end() const { return start + duration; }
    // Weight (0..1) at timeline time t, from the eases; 0 outside the clip. atEnd: t is the
    // timeline's last instant, where a clip ending there still counts.
    float WeightAt(double t, bool atEnd = false) const;
    double LocalTime(double t) const { return double(clipIn) + (t - double(start)) * double(speed); }

    // Custom clip data of type T, made on first use.
    template <class T>
    T* EnsureData() {
        if (void* p = FindData(typeid(T))) return static_cast<T*>(p);
        auto made = std::make_shared<T>();
        data_.push_back({std::type_index(typeid(T)), made,
                         [](const void* src) -> std::shared_ptr<void> {
                             return std::make_shared<T>(*static_cast<const T*>(src));
                         }});
        return made.get();
    }
    template <class T>
    const T* Data() const { return static_cast<const T*>(FindData(typeid(T))); }
    void* FindData(const std::type_info& t) const;
    // Types of the custom data this clip holds.
    std::vector<std::type_index> dataTypes() const;

private:
    struct DataSlot {
        std::type_index type;
        std::shared_ptr<void> value;
        std::shared_ptr<void> (*clone)(const void*);
    };
    std::vector<DataSlot> data_;
};

// A signal at a time: its receiver runs the reactions registered for the signal's name.
struct TimelineMarker {
    float time = 0.0f;  // seconds on the timeline
    std::string signal;
    bool retroactive = false;  // also fires when playback starts or jumps past it
    bool emitOnce = false;     // fires at most once per play, even when looping
};

struct TimelineTrack {
    std::string name;  // the stream name bindings use
    std::string type;  // "Activation", "Animation", "Audio", "Camera", "Signal" or a registered custom type
    bool muted = false;
    PostPlaybackState postPlaybackState = PostPlaybackState::LeaveAsIs;  // activation tracks
    std::vector<TimelineClip> clips;
    std::vector<TimelineMarker> markers;  // signal tracks
};

// A cut-scene: tracks of clips laid out in time.
class TimelineAsset : public Asset {
public:
    float duration = 0.0f;  // seconds; 0 = the end of the last clip or marker
    std::vector<TimelineTrack> tracks;

    double Duration() const;
    const TimelineTrack* FindTrack(const std::string& name) const;
    // Unknown track types, clips with bad timing, custom data on the wrong track.
    std::string Validate() override;
};

}  // namespace engine
