// A cut-scene of 20 tracks (activation, signal and custom mixed tracks, 4 eased clips each),
// evaluated once per frame. Floor (an ingredient, the bare arithmetic of the same evaluation):
// every clip's weight and local time summed in a plain loop, interleaved frame by frame.
#include <benchmark/benchmark.h>

#include "bench/common/Interleaved.h"
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/SignalReceiver.h"
#include "engine/timeline/TimelineModule.h"
#include "engine/timeline/TrackTypes.h"

using namespace engine;

namespace {
struct Tint {
    float r = 1, g = 1, b = 1;
};
// Blends its clips' colours by weight, as a post-processing or subtitle mixer would.
struct TintMixer : TrackMixer {
    float out[3] = {0, 0, 0};
    void ProcessFrame(const MixerFrame& f) override {
        out[0] = out[1] = out[2] = 0;
        for (auto& in : f.inputs) {
            const Tint* t = in.Data<Tint>();
            out[0] += t->r * in.weight;
            out[1] += t->g * in.weight;
            out[2] += t->b * in.weight;
        }
        benchmark::DoNotOptimize(out);
    }
};

constexpr double kDuration = 20.0;

std::shared_ptr<TimelineAsset> MakeTimeline() {
    auto a = std::make_shared<TimelineAsset>();
    a->duration = float(kDuration);
    for (int i = 0; i < 20; ++i) {
        TimelineTrack t;
        t.name = "Track" + std::to_string(i);
        t.type = i < 5 ? "Activation" : i < 10 ? "Signal" : "TintTrack";
        for (int c = 0; c < 4; ++c) {
            TimelineClip clip;
            clip.start = float(c * 5 + i % 3);
            clip.duration = 4;
            clip.easeIn = 1;
            clip.easeOut = 1;
            if (t.type == "TintTrack") clip.EnsureData<Tint>()->r = float(c);
            if (t.type == "Signal") t.markers.push_back({float(c * 5 + 0.5), "Cue", false, false});
            else t.clips.push_back(clip);
        }
        a->tracks.push_back(t);
    }
    return a;
}

struct CutScene {
    Engine engine;
    PlayableDirector* director = nullptr;
    std::shared_ptr<TimelineAsset> asset = MakeTimeline();
    CutScene() {
        RegisterTimelineTypes();
        TypeRegistry::Get().Record<Tint>("Tint").Field("r", &Tint::r).Field("g", &Tint::g).Field("b", &Tint::b);
        TrackTypes::Get().RegisterCustom<Tint, TintMixer>("TintTrack", "GameObject", "tint");
        InstallTimeline(engine);
        GameObject* root = engine.CreateGameObject("Cut");
        root->SetActive(false);
        director = root->AddComponent<PlayableDirector>();
        director->playOnAwake = false;
        director->playableAsset = asset;
        director->wrapMode = DirectorWrapMode::Loop;
        root->AddComponent<SignalReceiver>()->AddReaction("Cue", [] {});
        for (int i = 0; i < 20; ++i) director->SetGenericBinding("Track" + std::to_string(i), engine.CreateGameObject("B" + std::to_string(i)));
        root->SetActive(true);
        director->Play();
        engine.Frame(1.0f / 60);  // from here each Tick advances one 1/60 s frame
    }
};
}  // namespace

// The same 80 clip weights and local times at a moving time, summed in a plain loop.
struct ClipWeights {
    std::shared_ptr<TimelineAsset> asset = MakeTimeline();
    double t = 0;
    void Step() {
        t = std::fmod(t + 1.0 / 60.0, kDuration);
        float sum = 0;
        for (auto& track : asset->tracks)
            for (auto& clip : track.clips) sum += clip.WeightAt(t) + float(clip.LocalTime(t));
        benchmark::DoNotOptimize(sum);
    }
};

// One frame of a playing cut-scene: the director advances 1/60 s and evaluates every track.
static void BM_Timeline20TracksPerFrame_FloorIngredientClipWeights(benchmark::State& state) {
    Log::SetStdout(false);
    CutScene s;
    ClipWeights floor;
    bench::Interleaved(state, 8, "us_per_frame", 1e3, [&] { floor.Step(); }, [&] { s.director->Tick(); });
    if (!s.director->isPlaying()) state.SkipWithError("the director stopped");
    state.counters["tracks"] = 20;
}
BENCHMARK(BM_Timeline20TracksPerFrame_FloorIngredientClipWeights);
