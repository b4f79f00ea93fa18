#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioConfig.h"
#include "engine/audio/VoiceMixer.h"

namespace engine {

// An open output device that pulls its sound from a mixer on its own thread.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual VoiceMixer& mixer() = 0;
    virtual const std::string& description() const = 0;

    // The SDL audio device (SDL's audio subsystem is started here and stopped with the device).
    // nullptr, with the reason, when none opens or the build has no SDL.
    static std::unique_ptr<AudioDevice> OpenSdl(const AudioConfig& config, std::string* reason);
};

}  // namespace engine
