#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

// Per-engine audio: the backend (a device mixer, or none for the silent backend), the global
// volume, the listeners and the sources that are playing.
class AudioService : public EngineService {
public:
    explicit AudioService(std::unique_ptr<AudioDevice> device);
    ~AudioService() override;

    bool silent() const { return !device_; }
    std::string backendName() const;
    VoiceMixer* mixer() { return device_ ? &device_->mixer() : nullptr; }

    float volume() const { return volume_; }
    void setVolume(float v);

    void Track(AudioSource* source);  // a source started something
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    ListenerPose listenerPose() const;

    void Advance(float dt);  // start of frame, before Update: playback clocks
    void Sync();             // after LateUpdate: gains and pitch to the mixer
    size_t trackedCount() const { return sources_.size(); }

    // The current engine's audio; the silent backend is installed if audio was not.
    static AudioService& Get();
    static AudioService* Find();  // nullptr when not installed (or no engine)

private:
    std::unique_ptr<AudioDevice> device_;
    float volume_ = 1;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    bool warnedListeners_ = false;
};

}  // namespace engine
