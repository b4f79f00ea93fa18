#include "engine/timeline/TimelineModule.h"

#include "engine/animation/AnimationModule.h"
#include "engine/core/Reflection.h"
#include "engine/timeline/ActivationMixer.h"
#include "engine/timeline/AnimationMixer.h"
#include "engine/timeline/AudioMixer.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/SignalMixer.h"
#include "engine/timeline/SignalReceiver.h"
#include "engine/timeline/TimelineService.h"
#include "engine/timeline/TrackTypes.h"

namespace engine {

void InstallTimeline(Engine& engine) { TimelineService::Of(engine); }

namespace {
template <class M>
void Builtin(const char* name, const char* binding, bool optional = false) {
    TrackTypeInfo t;
    t.name = name;
    t.bindingType = binding;
    t.bindingOptional = optional;
    t.makeMixer = [] { return std::unique_ptr<TrackMixer>(new M()); };
    TrackTypes::Get().Register(std::move(t));
}
}  // namespace

void RegisterTimelineTypes() {
    auto& r = TypeRegistry::Get();
    if (r.Find("PlayableDirector")) return;
    RegisterCoreTypes();
    RegisterAnimationTypes();  // clips name animation clips; animation tracks bind animators

    r.Enum<PostPlaybackState>("PostPlaybackState", {{"Active", 0}, {"Inactive", 1}, {"Revert", 2}, {"LeaveAsIs", 3}});
    r.Enum<DirectorWrapMode>("DirectorWrapMode", {{"Hold", 0}, {"Loop", 1}, {"None", 2}});
    r.Enum<DirectorUpdateMode>("DirectorUpdateMode", {{"GameTime", 0}, {"UnscaledGameTime", 1}, {"Manual", 2}});

    r.Record<TimelineClip>("TimelineClip")
        .Field("name", &TimelineClip::name)
        .Field("start", &TimelineClip::start)
        .Field("duration", &TimelineClip::duration)
        .Field("easeIn", &TimelineClip::easeIn)
        .Field("easeOut", &TimelineClip::easeOut)
        .Field("clipIn", &TimelineClip::clipIn)
        .Field("speed", &TimelineClip::speed)
        .Field("state", &TimelineClip::state)
        .Field("animation", &TimelineClip::animation)
        .Field("audio", &TimelineClip::audio)
        .Field("volume", &TimelineClip::volume)
        .Field("loop", &TimelineClip::loop)
        .Field("reference", &TimelineClip::reference);
    r.Record<TimelineMarker>("TimelineMarker")
        .Field("time", &TimelineMarker::time)
        .Field("signal", &TimelineMarker::signal)
        .Field("retroactive", &TimelineMarker::retroactive)
        .Field("emitOnce", &TimelineMarker::emitOnce);
    r.Record<TimelineTrack>("TimelineTrack")
        .Field("name", &TimelineTrack::name)
        .Field("type", &TimelineTrack::type)
        .Field("muted", &TimelineTrack::muted)
        .Field("postPlaybackState", &TimelineTrack::postPlaybackState)
        .Field("clips", &TimelineTrack::clips)
        .Field("markers", &TimelineTrack::markers);
    r.Asset<TimelineAsset>("TimelineAsset")
        .Field("duration", &TimelineAsset::duration)
        .Field("tracks", &TimelineAsset::tracks);

    r.Record<TrackBinding>("TrackBinding").Field("track", &TrackBinding::track).Field("target", &TrackBinding::target);
    r.Record<ExposedReference>("ExposedReference")
        .Field("name", &ExposedReference::name)
        .Field("target", &ExposedReference::target);
    r.Component<PlayableDirector>("PlayableDirector")
        .Field("playableAsset", &PlayableDirector::playableAsset)
        .Field("bindings", &PlayableDirector::bindings)
        .Field("references", &PlayableDirector::references)
        .Field("playOnAwake", &PlayableDirector::playOnAwake)
        .Field("duckMusic", &PlayableDirector::duckMusic)
        .Field("wrapMode", &PlayableDirector::wrapMode)
        .Field("timeUpdateMode", &PlayableDirector::timeUpdateMode)
        .Field("initialTime", &PlayableDirector::initialTime)
        .Field("played", &PlayableDirector::played)
        .Field("paused", &PlayableDirector::paused)
        .Field("stopped", &PlayableDirector::stopped)
        .Method("Play", static_cast<void (PlayableDirector::*)()>(&PlayableDirector::Play))
        .Method("Pause", &PlayableDirector::Pause)
        .Method("Resume", &PlayableDirector::Resume)
        .Method("Stop", &PlayableDirector::Stop)
        .Method("Evaluate", &PlayableDirector::Evaluate)
        .Method("SetTime", &PlayableDirector::SetTime);

    r.Record<SignalReaction>("SignalReaction")
        .Field("signal", &SignalReaction::signal)
        .Field("reaction", &SignalReaction::reaction);
    r.Component<SignalReceiver>("SignalReceiver").Field("reactions", &SignalReceiver::reactions);

    Builtin<ActivationMixer>("Activation", "GameObject");
    Builtin<AnimationMixer>("Animation", "Animator");
    Builtin<AudioMixer>("Audio", "AudioSource");
    Builtin<SignalMixer>("Signal", "GameObject", true);
}

}  // namespace engine
