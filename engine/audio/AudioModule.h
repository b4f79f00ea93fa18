#pragma once
#include <memory>
#include <string_view>

#include "engine/audio/AudioConfig.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

namespace engine {

// Registers AudioClip, AudioSource, AudioListener, AudioBus and the clip loaders (".ogg" and ".wav"
// in content/assets/audio, ".wav" in content/audio). Idempotent.
void RegisterAudioTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kAudioTypes = "Audio";

// Adds the audio service: the SDL device mixer when wantDevice and a device opens, otherwise the
// silent backend (sources keep time the same way). Once per engine.
void InstallAudio(Engine& engine, bool wantDevice, AudioConfig config = {});
// The same with a given device (tests, capture tools); nullptr is the silent backend.
void InstallAudio(Engine& engine, std::unique_ptr<AudioDevice> device, AudioConfig config = {});

}  // namespace engine
