#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TrackMixer.h"

namespace engine {

struct TrackTypeInfo;

enum class DirectorWrapMode {
    Hold,  // stay on the last instant, still playing
    Loop,  // start again from 0
    None,  // stop at the end
};
enum class DirectorUpdateMode {
    GameTime,          // scaled frame time
    UnscaledGameTime,  // unscaled frame time
    Manual,            // time moves only when code sets it (and calls Evaluate)
};
enum class PlayState { Stopped, Playing, Paused };

// A track's stream name and the object it drives.
struct TrackBinding {
    std::string track;
    Ref<GameObject> target;
};
// A name the clips use for a scene object (the camera of a shot, a destination).
struct ExposedReference {
    std::string name;
    Ref<GameObject> target;
};

// Plays a TimelineAsset: advances its time in the late phase and evaluates every track's mixer.
// Play on a playing director changes nothing; on a paused one it resumes where it is. Time set by
// code is where playback goes on from, and content near the end (clips, signals, post-playback
// states) still runs when time is set just before it.
class PlayableDirector : public Component {
public:
    AssetRef<TimelineAsset> playableAsset;
    std::vector<TrackBinding> bindings;
    std::vector<ExposedReference> references;
    bool playOnAwake = true;  // play whenever this component becomes enabled
    DirectorWrapMode wrapMode = DirectorWrapMode::None;
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
    float initialTime = 0.0f;  // seconds; where a play from stopped starts
    bool duckMusic = true;     // while playing or paused, the music bus is turned down (cut-scenes)
    EventList played;   // playback started or resumed
    EventList paused;
    EventList stopped;  // stopped by code, by reaching the end (wrap None) or by being disabled

    PlayableDirector();
    ~PlayableDirector() override;

    void Play();
    void Play(const AssetRef<TimelineAsset>& asset);  // another asset: stops the current one first
    void Pause();
    void Resume() { Play(); }
    void Stop();
    // Evaluates every track at the current time now (building the graph if needed).
    void Evaluate();

    double time() const { return time_; }
    void setTime(double t);  // clamped to 0..duration
    void SetTime(float t) { setTime(double(t)); }
    double duration() const;
    PlayState state() const { return state_; }
    bool isPlaying() const { return state_ == PlayState::Playing; }

    // Bindings by track name; code's bindings replace the designer's. nullptr unbinds.
    void SetGenericBinding(const std::string& trackName, Object* target);
    Object* GetGenericBinding(const std::string& trackName) const;
    void SetReferenceValue(const std::string& name, GameObject* target);
    GameObject* ResolveReference(const std::string& name) const;  // nullptr (and a warning) when unknown
    std::vector<std::string> trackNames() const;  // the asset's tracks, in order

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Tick();  // the late-phase advance (the timeline service calls it)
    void DuckMusic(bool on);

private:
    struct TrackRun {
        const TimelineTrack* track;
        const TrackTypeInfo* type;
        std::unique_ptr<TrackMixer> mixer;
        Ref<Object> binding;
        std::vector<MixerInput> inputs;
        int bindingVersion = -1;
    };
    void BuildGraph();
    void DestroyGraph();
    void EvaluateAt(double t, bool final, float dt);
    Object* ResolveBinding(const TimelineTrack& track, const TrackTypeInfo& type) const;
    void Advance(double dt);
    void WarnUnbound(const TimelineTrack& track, Object* bound, const TrackTypeInfo& type) const;

    double time_ = 0;
    double lastEvaluated_ = 0;
    bool jumped_ = true;
    double jumpTarget_ = 0;  // where the last jump (play, time set by code) landed
    bool wrapped_ = false;
    PlayState state_ = PlayState::Stopped;
    std::vector<TrackRun> graph_;
    bool hasGraph_ = false;
    AssetRef<TimelineAsset> graphAsset_;
    std::vector<std::pair<std::string, Ref<Object>>> codeBindings_;
    long startFrame_ = -1;
    int bindingVersion_ = 0;
    bool timeSetSinceStop_ = false;
    int evaluating_ = 0;
    bool stopRequested_ = false;
    bool stopping_ = false;
};

}  // namespace engine
