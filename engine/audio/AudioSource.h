#pragma once
#include <vector>

#include "engine/audio/AudioBus.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct ListenerPose;

// Plays clips at its object's position. Playback time is kept on the main thread in unscaled
// seconds (times pitch), the same with the device mixer and the silent backend: isPlaying turns
// false once the clip's length has played, and time scale 0 does not stop sound.
class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    float volume = 1.0f;        // 0..1
    float pitch = 1.0f;         // playback speed, 0..3 (0 holds the sound)
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 = 2D (same everywhere), 1 = 3D (panned and fading with distance)
    bool playOnAwake = true;    // play `clip` whenever the source becomes enabled
    bool mute = false;
    float minDistance = 1.0f;   // metres within which a 3D sound is at full volume
    float maxDistance = 500.0f; // metres beyond which it fades no further
    float time = 0.0f;          // seconds into the playing clip; writing it seeks
    AudioBus bus = AudioBus::Effects;  // whose volume (and, for music, ducking) applies

    // Plays `clip` from the start, replacing what the source was playing. Does nothing (one
    // warning per source) without a clip or while the source is disabled.
    void Play();
    // Plays c once on top of whatever plays, at volume x volumeScale; Stop and Pause affect it too.
    void PlayOneShot(const AssetRef<AudioClip>& c, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    // The clip or a one-shot is playing (not paused, not stopped, not run to its end).
    bool isPlaying() const { return !paused_ && (playing_ || !shots_.empty()); }
    bool isPaused() const { return paused_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Driven by the audio service.
    void AdvanceClock(float dt, long frame);  // start of a frame: dt unscaled seconds
    void SyncVoices(VoiceMixer& mixer, const ListenerPose& listener, float busGain);
    bool needsUpdates() const { return playing_ || !shots_.empty(); }

private:
    struct Shot {
        AssetRef<AudioClip> clip;
        double position = 0;  // seconds
        float volumeScale = 1;
        long startFrame = 0;
        VoiceId voice = 0;
    };
    void TakeTimeWrite();
    float EffectivePitch() const;
    VoiceParams Params(const ListenerPose& listener, float globalVolume, float scale, bool loops) const;
    void StopVoices();
    bool CanStart(const AssetRef<AudioClip>& c, const char* what);

    AssetRef<AudioClip> playingClip_;
    double position_ = 0;   // seconds into playingClip_
    float timeWritten_ = 0; // `time` as last written here, to tell a seek from outside
    bool seekPending_ = false;
    bool playing_ = false;
    bool paused_ = false;
    long startFrame_ = 0;
    VoiceId voice_ = 0;
    std::vector<Shot> shots_;
    bool warnedDisabled_ = false, warnedNoClip_ = false;
};

}  // namespace engine
