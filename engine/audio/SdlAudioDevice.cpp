/*
 * Opens the default SDL output and feeds it from a VoiceMixer. OpenSdl builds the mixer, opens the
 * device with the mixer as callback data and hands both to an SdlAudioDevice. SDL then calls
 * Callback for each buffer until the destructor closes the device.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

namespace engine {

namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    // Takes over a device that is already open, along with one reference to SDL's audio subsystem,
    // which the destructor gives back.
    SdlAudioDevice(SDL_AudioDeviceID id, std::unique_ptr<VoiceMixer> mixer, std::string description)
        : id_(id), mixer_(std::move(mixer)), description_(std::move(description)) {}
    ~SdlAudioDevice() override {
        mixer_->Release();          // a lockstep callback waiting for the game returns at once
        SDL_CloseAudioDevice(id_);  // waits for the callback to return; the mixer outlives it
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    VoiceMixer& mixer() override { return *mixer_; }
    const std::string& description() const override { return description_; }

    // Runs on SDL's audio thread. A stereo float frame is 8 bytes, so 8192 bytes are 1024 frames.
    static void SDLCALL Callback(void* user, Uint8* stream, int bytes) {
        auto* mixer = static_cast<VoiceMixer*>(user);
        mixer->Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
    }

private:
    SDL_AudioDeviceID id_;
    std::unique_ptr<VoiceMixer> mixer_;
    std::string description_;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::OpenSdl(const AudioConfig& config, std::string* reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (reason) *reason = std::string("SDL audio did not start: ") + SDL_GetError();
        return nullptr;
    }
    auto mixer = std::make_unique<VoiceMixer>(config.sampleRate);
    mixer->SetLockstep(config.lockstep);
    SDL_AudioSpec want{}, have{};
    want.freq = mixer->outputRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // Sizes outside 1..8192 fall back to 1024, which also keeps the value within Uint16.
    want.samples = Uint16(config.bufferFrames > 0 && config.bufferFrames <= 8192 ? config.bufferFrames : 1024);
    want.callback = &SdlAudioDevice::Callback;
    // The raw pointer stays valid when the unique_ptr is moved below, since the mixer itself does
    // not move.
    want.userdata = mixer.get();
    // No allowed changes: SDL converts to the device's own format, so the mixer's rate holds.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (reason) *reason = std::string("no audio device opened: ") + SDL_GetError();
        // Undoes the successful init above; the earlier failure has nothing to undo.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    std::string description = std::string("SDL audio device (") + (driver ? driver : "unknown driver") + ", " +
                              std::to_string(want.freq) + " Hz stereo" +
                              (config.lockstep ? ", in step with the frames)" : ")");
    auto device = std::make_unique<SdlAudioDevice>(id, std::move(mixer), std::move(description));
    // SDL opens devices paused, so no callback runs until everything is in place.
    SDL_PauseAudioDevice(id, 0);
    return device;
}


}  // namespace engine
