/*
 * Wires the input service, script player and recorder into the engine's Input phase. Each gets one
 * hook, and the order constants make a frame run as feed, sample, record. Playing or recording
 * first makes sure the service exists, since both hooks hold a reference to it.
 */
#include "engine/input/InputModule.h"

#include "engine/core/Time.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputService.h"

namespace engine {
namespace {
// Within FramePhase::Input: the script feeds, then the sample, then the recorder reads it.
constexpr int kPlayerOrder = -10, kSampleOrder = 0, kRecorderOrder = 10;
}  // namespace

void RegisterInputTypes() {}

void InstallInput(Engine& engine, InputConfig config) {
    // Leaving here drops the new config and, more importantly, avoids a second hook that would
    // sample twice a frame.
    if (engine.GetService<InputService>()) return;
    InputService& input = engine.AddService<InputService>(std::move(config.bindings));
    engine.AddHook(FramePhase::Input, [&input] { input.Sample(Time::unscaledDeltaTime()); }, kSampleOrder);
}

void PlayInputScript(Engine& engine, InputScript script) {
    InstallInput(engine);
    InputService& input = *engine.GetService<InputService>();
    // Must be read before AddService, after which the player exists and a first call could no
    // longer be told from a later one.
    bool fresh = engine.GetService<InputScriptPlayer>() == nullptr;
    InputScriptPlayer& player = engine.AddService<InputScriptPlayer>();
    if (fresh)
        engine.AddHook(FramePhase::Input, [&player, &input] { player.Step(input, Time::unscaledDeltaTime()); },
                       kPlayerOrder);
    player.Start(std::move(script));
}

bool RecordInput(Engine& engine, const std::filesystem::path& file, std::string* error) {
    InstallInput(engine);
    InputService& input = *engine.GetService<InputService>();
    bool fresh = engine.GetService<InputRecorder>() == nullptr;
    InputRecorder& recorder = engine.AddService<InputRecorder>();
    if (fresh)
        engine.AddHook(FramePhase::Input, [&recorder, &input] { recorder.Step(input, Time::unscaledDeltaTime()); },
                       kRecorderOrder);
    return recorder.Open(file, error);
}

void StopRecordingInput(Engine& engine) {
    // Only the file is closed. The hook stays and Step returns early until RecordInput opens
    // another file.
    if (auto* r = engine.GetService<InputRecorder>()) r->Close();
}

}  // namespace engine
