#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBus.h"
#include "engine/audio/AudioConfig.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

// Per-engine audio: the backend (a device mixer, or none for the silent backend), the master
// and bus volumes, music ducking, the listeners and the sources that are playing. Volume changes
// reach every playing voice at the end of the same frame.
class AudioService : public EngineService {
public:
    explicit AudioService(std::unique_ptr<AudioDevice> device, AudioConfig config = {});
    ~AudioService() override;

    bool silent() const { return !device_; }
    std::string backendName() const;
    VoiceMixer* mixer() { return device_ ? &device_->mixer() : nullptr; }

    float volume() const { return volume_; }  // master, 0..1
    void setVolume(float v);
    float busVolume(AudioBus bus) const;      // 0..1, 1 at start
    void setBusVolume(AudioBus bus, float v); // clamped to 0..1; not finite is ignored
    // What a source on this bus is multiplied by now: master x bus (x the duck, for music).
    float gain(AudioBus bus) const;

    // Music ducking: while any requester holds a request the music bus fades to
    // config.duckedMusicVolume, and back when the last one lets go. Requests are keyed by the
    // requester's instance id, so asking twice is one request.
    void RequestDuck(uint64_t requester);
    void ReleaseDuck(uint64_t requester);
    bool ducked() const { return !duckRequests_.empty(); }
    float duckLevel() const { return duck_; }  // the music factor now, 1 when not ducked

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
    AudioConfig config_;
    float volume_ = 1;
    float buses_[kAudioBusCount] = {1, 1, 1, 1};
    float duck_ = 1;
    std::vector<uint64_t> duckRequests_;
    double clock_ = 0;  // unscaled seconds advanced, for the lockstep gate
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    bool warnedListeners_ = false;
};

}  // namespace engine
