/*
 * Registers the audio types and clip file loaders, and installs the audio service into an engine.
 * The first InstallAudio overload tries to open the SDL device and hands the result, possibly
 * null, to the second, which creates the service and its two frame hooks. Advance then runs in the
 * input phase and Sync in the late phase of a frame.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/VorbisDecoder.h"
#include "engine/audio/WavDecoder.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {
namespace {
// Clocks advance at the start of the frame, after input; the mixer hears the final poses of the frame.
constexpr int kAdvanceOrder = 50, kSyncOrder = 100;
}  // namespace

void RegisterAudioTypes() {
    RegisterCoreTypes();
    RunTypeRegistrars(kAudioTypes);
    // The game's sounds live in content/assets/audio; content/audio holds older .wav clips.
    auto wav = [](const std::filesystem::path& file, const std::string& assetPath) -> std::shared_ptr<Asset> {
        auto clip = LoadWavFile(file, assetPath);
        clip->setAssetPath(assetPath);
        return clip;
    };
    auto ogg = [](const std::filesystem::path& file, const std::string& assetPath) -> std::shared_ptr<Asset> {
        auto clip = LoadVorbisFile(file, assetPath);
        clip->setAssetPath(assetPath);
        return clip;
    };
    // Each loader is tied to an extension and a folder, so .wav needs two entries, while .ogg is
    // accepted from assets/audio alone.
    Content::RegisterFileLoader(".ogg", "assets/audio", ogg, &typeid(AudioClip));
    Content::RegisterFileLoader(".wav", "assets/audio", wav, &typeid(AudioClip));
    Content::RegisterFileLoader(".wav", "audio", wav, &typeid(AudioClip));
}

void InstallAudio(Engine& engine, bool wantDevice, AudioConfig config) {
    // Checked before opening anything, so a repeated install does not start a second device.
    if (engine.GetService<AudioService>()) return;
    std::unique_ptr<AudioDevice> device;
    if (wantDevice) {
        std::string reason;
        device = AudioDevice::OpenSdl(config, &reason);
        if (device)
            Log::Info("Audio: " + device->description());
        else
            Log::Warning("Audio: " + reason + "; sounds are silent");
    }
    InstallAudio(engine, std::move(device), config);
}

void InstallAudio(Engine& engine, std::unique_ptr<AudioDevice> device, AudioConfig config) {
    // Repeated because this overload can be called directly. A device passed in when a service
    // exists is destroyed on return.
    if (engine.GetService<AudioService>()) return;
    AudioService& audio = engine.AddService<AudioService>(std::move(device), config);
    // Unscaled time keeps audio clocks and ducking running at normal pace when the game is slowed
    // or paused.
    engine.AddHook(FramePhase::Input, [&audio] { audio.Advance(Time::unscaledDeltaTime()); }, kAdvanceOrder);
    engine.AddHook(FramePhase::Late, [&audio] { audio.Sync(); }, kSyncOrder);
}

}  // namespace engine
