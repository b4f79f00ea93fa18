/*
 * Turns a timeline asset into running mixers and moves them through time. Play builds a graph of
 * TrackRuns, Tick adds the frame time through Advance, which applies the wrap mode, and EvaluateAt
 * weighs the clips and calls the mixers for that instant. lastEvaluated_, jumped_ and wrapped_
 * tell the mixers which span of time a frame covers. Stop tears the graph down, but one requested
 * from inside an evaluation waits until that evaluation ends. The runs point into the asset's own
 * tracks and clips, so graphAsset_ holds the asset for as long as they exist.
 */
#include "engine/timeline/PlayableDirector.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/timeline/TimelineModule.h"
#include "engine/timeline/TimelineService.h"
#include "engine/timeline/TrackTypes.h"

namespace engine {

PlayableDirector::PlayableDirector() = default;
PlayableDirector::~PlayableDirector() = default;

namespace {
std::string AssetName(const AssetRef<TimelineAsset>& a) {
    return a && !a->assetPath().empty() ? "'" + a->assetPath() + "'" : std::string("(unnamed)");
}
}  // namespace

double PlayableDirector::duration() const { return playableAsset ? playableAsset->Duration() : 0.0; }

// Only moves the clock: nothing is shown until the next Tick or Evaluate. With a duration of 8,
// setTime(12) gives 8; without an asset the result is 0. timeSetSinceStop_ makes a later Play from
// stopped keep this time instead of going back to initialTime.
void PlayableDirector::setTime(double t) {
    const double d = duration();
    time_ = std::clamp(t, 0.0, d > 0 ? d : 0.0);
    jumped_ = true;
    jumpTarget_ = time_;
    timeSetSinceStop_ = true;
}

void PlayableDirector::Play(const AssetRef<TimelineAsset>& asset) {
    if (asset != playableAsset) {
        Stop();
        playableAsset = asset;
    }
    Play();
}

void PlayableDirector::Play() {
    // stopping_ is set while the mixers get OnGraphStop, so a Play called from there is ignored
    // rather than building a graph in the middle of the teardown.
    if (stopping_ || state_ == PlayState::Playing) return;
    if (!playableAsset) {
        Log::Warning("PlayableDirector on '" + gameObject()->transform()->Path() + "' has no timeline to play");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("PlayableDirector on '" + gameObject()->transform()->Path() + "' cannot play while inactive");
        return;
    }
    // A paused director resumes only with the graph it was paused with. If playableAsset was
    // replaced meanwhile, the old graph is destroyed and playback starts afresh.
    const bool resume = state_ == PlayState::Paused && hasGraph_ && graphAsset_ == playableAsset;
    if (!resume) {
        if (hasGraph_) DestroyGraph();
        if (!timeSetSinceStop_) time_ = std::clamp(double(initialTime), 0.0, std::max(0.0, duration()));
        jumped_ = true;
        jumpTarget_ = time_;
        BuildGraph();
    }
    state_ = PlayState::Playing;
    startFrame_ = Time::frameCount();
    DuckMusic(duckMusic);
    // Listeners run before the first evaluation and may pause or stop the director, hence the
    // second look at state_ below.
    played.Invoke();
    if (!resume && state_ == PlayState::Playing) Advance(0);  // what the first instant shows, shown at once
}

void PlayableDirector::Pause() {
    if (state_ != PlayState::Playing) return;
    state_ = PlayState::Paused;
    paused.Invoke();
}

// Tears down the graph, rewinds to initialTime and fires stopped, unless the director was already
// stopped. A graph built by Evaluate alone is also destroyed here, without the event.
void PlayableDirector::Stop() {
    if (stopping_) return;
    if (evaluating_ > 0) {  // stopped by its own content (a track switched this object off): finish the frame first
        stopRequested_ = true;
        return;
    }
    const bool wasRunning = state_ != PlayState::Stopped;
    stopping_ = true;
    DestroyGraph();
    state_ = PlayState::Stopped;
    DuckMusic(false);
    time_ = initialTime;
    lastEvaluated_ = time_;
    jumped_ = true;
    timeSetSinceStop_ = false;
    // Cleared before the event so that a stopped listener can call Play again.
    stopping_ = false;
    if (wasRunning) stopped.Invoke();
}

// Works in any play state and moves no time: mixers get a deltaTime of 0. Reaching the end here
// does not apply the wrap mode, so the director does not stop by itself.
void PlayableDirector::Evaluate() {
    if (!playableAsset) return;
    if (!hasGraph_ || graphAsset_ != playableAsset) {
        DestroyGraph();
        BuildGraph();
    }
    const double d = duration();
    EvaluateAt(time_, time_ >= d, 0.0f);
}

void PlayableDirector::Tick() {
    if (state_ != PlayState::Playing || timeUpdateMode == DirectorUpdateMode::Manual) return;
    if (startFrame_ == Time::frameCount()) return;  // started this frame: it showed its first instant already
    // time_ is kept, so the new timeline goes on from the same second. It counts as a jump because
    // lastEvaluated_ belongs to the old content.
    if (graphAsset_ != playableAsset) {  // the asset was swapped under a playing director
        DestroyGraph();
        if (!playableAsset) {
            Stop();
            return;
        }
        BuildGraph();
        jumped_ = true;
        jumpTarget_ = time_;
    }
    Advance(timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// Moves time and applies the wrap mode once the end is reached. Play calls it with 0, so a play
// that starts at the end goes straight to the wrap branch; with None it shows the last instant and
// stops.
void PlayableDirector::Advance(double dt) {
    const double d = duration();
    time_ += dt;
    if (time_ < d) {
        EvaluateAt(time_, false, float(dt));
        return;
    }
    switch (wrapMode) {
        case DirectorWrapMode::Hold:
            time_ = d;
            EvaluateAt(d, true, float(dt));
            break;
        case DirectorWrapMode::Loop:
            if (d > 0) {
                // Content up to the end runs first (signals, last clip frames), then the next lap.
                EvaluateAt(d, true, float(dt));
                // With a duration of 10, a step from 9.9 by 0.25 gives 10.15: the first pass runs
                // at 10 and this one at 0.15. The second pass has previousTime 10, later than its
                // own time, and wrapped_ tells the mixers why. Its deltaTime is 0 since the first
                // pass already carried the step.
                time_ = std::fmod(time_, d);
                wrapped_ = true;
                EvaluateAt(time_, false, 0.0f);
            } else {
                time_ = 0;
            }
            break;
        case DirectorWrapMode::None:
            time_ = d;
            EvaluateAt(d, true, float(dt));
            Stop();
            break;
    }
}

void PlayableDirector::EvaluateAt(double t, bool atEnd, float dt) {
    if (!hasGraph_) return;
    // A count, not a flag, because a mixer may call Evaluate on this director; only the outermost
    // call carries out a delayed Stop.
    ++evaluating_;
    MixerFrame frame;
    frame.director = this;
    frame.time = t;
    // After a jump the span starts where the jump landed, not at the last evaluated time. With
    // setTime(4.9) and a step of 0.2, the frame covers 4.9 to 5.1, so a marker at 5 lies inside
    // it.
    frame.previousTime = jumped_ ? std::min(jumpTarget_, t) : lastEvaluated_;
    frame.jumped = jumped_;
    frame.wrapped = wrapped_;
    // True only when the timeline is about to finish for good; Hold and Loop reach the end without
    // it.
    frame.final = atEnd && wrapMode == DirectorWrapMode::None;
    frame.duration = duration();
    frame.deltaTime = dt;
    for (TrackRun& run : graph_) {
        if (run.track->muted || !run.mixer) continue;
        // SetGenericBinding raises bindingVersion_, and each run looks its target up again when it
        // next comes round. Editing the bindings list directly does not raise it, so a running
        // track keeps its old target until the count changes or the graph is rebuilt.
        if (run.bindingVersion != bindingVersion_) {
            run.binding.Reset(ResolveBinding(*run.track, *run.type));
            run.bindingVersion = bindingVersion_;
        }
        Object* binding = run.binding.get();
        // A track that needs a target is skipped without one. Tracks with an optional binding, or
        // with no binding type, still run and get a null binding.
        if (!binding && !run.type->bindingType.empty() && !run.type->bindingOptional) continue;
        for (MixerInput& in : run.inputs) {
            in.weight = in.clip->WeightAt(t, atEnd);
            in.localTime = in.clip->LocalTime(t);
        }
        frame.track = run.track;
        frame.binding = binding;
        // Lends the run's input list to the frame without copying it. The swap after the catch
        // takes it back, also when the mixer threw, so one failing track neither loses its clips
        // nor stops the others.
        frame.inputs.swap(run.inputs);
        try {
            run.mixer->ProcessFrame(frame);
        } catch (const std::exception& e) {
            Log::Error("Timeline " + AssetName(graphAsset_) + " track '" + run.track->name + "': " + e.what());
        }
        frame.inputs.swap(run.inputs);
        if (!hasGraph_) break;  // a mixer stopped the whole director
    }
    lastEvaluated_ = t;
    jumped_ = false;
    wrapped_ = false;
    --evaluating_;
    if (evaluating_ == 0 && stopRequested_) {
        stopRequested_ = false;
        Stop();
    }
}

// Finds the object a track really drives from whatever was bound. A component of the wanted type
// is used as it is; any other component stands for its GameObject, where the wanted type is then
// looked up. An Animator track bound to an object's AudioSource thus gets the Animator beside it,
// or null if there is none.
Object* PlayableDirector::ResolveBinding(const TimelineTrack& track, const TrackTypeInfo& type) const {
    if (type.bindingType.empty()) return nullptr;
    Object* bound = GetGenericBinding(track.name);
    if (!bound) return nullptr;
    const TypeInfo* want = TypeRegistry::Get().Find(type.bindingType);
    if (!want) return bound;  // a binding type nobody registered: hand over what was bound
    GameObject* go = dynamic_cast<GameObject*>(bound);
    if (auto* c = dynamic_cast<Component*>(bound)) {
        if (want->kind != TypeKind::GameObject && want->isInstance && want->isInstance(c)) return c;
        go = c->gameObject();
    }
    if (!go) return nullptr;
    if (want->kind == TypeKind::GameObject) return go;
    return go->GetComponentByType(*want);
}

void PlayableDirector::WarnUnbound(const TimelineTrack& track, Object* bound, const TrackTypeInfo& type) const {
    if (!bound || type.bindingType.empty()) return;
    Log::Warning("Timeline " + AssetName(graphAsset_) + " track '" + track.name + "' is bound to '" +
                 bound->DisplayName() + "', which has no " + type.bindingType);
}

// Makes one run per track of a known type, with one input per clip in the same order. Runs hold
// raw pointers to the tracks and clips, so the asset's vectors must not be resized while a graph
// exists.
void PlayableDirector::BuildGraph() {
    graph_.clear();
    graphAsset_ = playableAsset;
    hasGraph_ = true;
    if (!playableAsset) return;
    for (TimelineTrack& track : playableAsset->tracks) {
        const TrackTypeInfo* type = TrackTypes::Get().Find(track.type);
        if (!type) {
            Log::Warning("Timeline " + AssetName(playableAsset) + " track '" + track.name + "' has unknown type '" +
                         track.type + "'; skipped");
            continue;
        }
        TrackRun run{&track, type, type->makeMixer(), {}, {}, bindingVersion_};
        run.binding.Reset(ResolveBinding(track, *type));
        if (!run.binding) WarnUnbound(track, GetGenericBinding(track.name), *type);
        run.inputs.reserve(track.clips.size());
        for (TimelineClip& clip : track.clips) {
            MixerInput in;
            in.clip = &clip;
            in.data = type->ensureData ? type->ensureData(clip) : nullptr;
            run.inputs.push_back(in);
        }
        graph_.push_back(std::move(run));
    }
    // A second pass, so that graph_ is complete and no longer reallocates when mixers start. A
    // mixer that throws here is logged but stays in the graph and is still processed.
    for (TrackRun& run : graph_) {
        try {
            run.mixer->OnGraphStart(*this, *run.track, run.binding.get());
        } catch (const std::exception& e) {
            Log::Error("Timeline " + AssetName(graphAsset_) + " track '" + run.track->name + "' start: " + e.what());
        }
    }
}

void PlayableDirector::DestroyGraph() {
    if (!hasGraph_) return;
    // The graph is moved out and hasGraph_ cleared before any mixer is told, so a mixer that calls
    // back finds no graph and a nested DestroyGraph returns at once.
    std::vector<TrackRun> graph = std::move(graph_);
    graph_.clear();
    hasGraph_ = false;
    AssetRef<TimelineAsset> keep = std::move(graphAsset_);  // the tracks stay alive while mixers stop
    graphAsset_.reset();
    for (TrackRun& run : graph) {
        try {
            run.mixer->OnGraphStop(*this, *run.track, run.binding.get());
        } catch (const std::exception& e) {
            Log::Error("Timeline " + AssetName(keep) + " track '" + run.track->name + "' stop: " + e.what());
        }
    }
}

// A null target is stored, not erased: the entry still hides the designer's binding of that name,
// which is how nullptr unbinds.
void PlayableDirector::SetGenericBinding(const std::string& trackName, Object* target) {
    ++bindingVersion_;
    for (auto& [name, ref] : codeBindings_)
        if (name == trackName) {
            ref.Reset(target);
            return;
        }
    codeBindings_.emplace_back(trackName, Ref<Object>(target));
}

Object* PlayableDirector::GetGenericBinding(const std::string& trackName) const {
    for (auto& [name, ref] : codeBindings_)
        if (name == trackName) return ref.get();
    for (auto& b : bindings)
        if (b.track == trackName) return b.target.get();
    return nullptr;
}

// Overwrites the designer's entry in references itself, unlike SetGenericBinding, which keeps
// code's choices in a list of their own.
void PlayableDirector::SetReferenceValue(const std::string& name, GameObject* target) {
    for (auto& r : references)
        if (r.name == name) {
            r.target.Reset(target);
            return;
        }
    references.push_back({name, Ref<GameObject>(target)});
}

GameObject* PlayableDirector::ResolveReference(const std::string& name) const {
    for (auto& r : references)
        if (r.name == name) return r.target.get();
    if (!name.empty())
        Log::Warning("PlayableDirector on '" + gameObject()->transform()->Path() + "' has no reference named '" + name + "'");
    return nullptr;
}

std::vector<std::string> PlayableDirector::trackNames() const {
    std::vector<std::string> out;
    if (playableAsset)
        for (auto& t : playableAsset->tracks) out.push_back(t.name);
    return out;
}

void PlayableDirector::OnEnable() {
    TimelineService::Of(Engine::Current()).Add(this);
    if (playOnAwake && playableAsset && !stopping_) Play();
}

void PlayableDirector::OnDisable() {
    // Evaluate can leave a graph on a stopped director, so the state alone is not enough. If a
    // track of this director disabled it, Stop only leaves a request, and EvaluateAt carries it
    // out.
    if (state_ != PlayState::Stopped || hasGraph_) Stop();
    if (auto* s = Engine::Current().GetService<TimelineService>()) s->Remove(this);
}

// Takes the graph down directly, so stopped is not fired. The pending request is dropped first;
// otherwise an evaluation still under way would call Stop on its way out.
void PlayableDirector::OnDestroy() {
    stopRequested_ = false;
    DestroyGraph();
    DuckMusic(false);
}

void PlayableDirector::DuckMusic(bool on) {
    AudioService* audio = AudioService::Find();
    if (!audio) return;
    if (on)
        audio->RequestDuck(instanceId());
    else
        audio->ReleaseDuck(instanceId());
}

namespace {
// The numbers given for the enums must match the order of the enumerators in the header. The cast
// on Play picks the overload without arguments.
const TypeRegistrar registrar(kTimelineTypes, "PlayableDirector", [](TypeRegistry& r) {
    r.Enum<DirectorWrapMode>("DirectorWrapMode", {{"Hold", 0}, {"Loop", 1}, {"None", 2}});
    r.Enum<DirectorUpdateMode>("DirectorUpdateMode", {{"GameTime", 0}, {"UnscaledGameTime", 1}, {"Manual", 2}});
    r.Record<TrackBinding>("TrackBinding").Field("track", &TrackBinding::track).Field("target", &TrackBinding::target);
    r.Record<ExposedReference>("ExposedReference")
        .Field("name", &ExposedReference::name)
        .Field("target", &ExposedReference::target);
    // A binding to a missing object fails this cut-scene alone, not the scene it is in.
    r.Component<PlayableDirector>("PlayableDirector")
        .IsolateLoadErrors()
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
});
}  // namespace

}  // namespace engine
