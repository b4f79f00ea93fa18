#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// How one voice sounds right now; set from the main thread once a frame.
struct VoiceParams {
    float gainLeft = 1, gainRight = 1;  // linear, per output channel
    float pitch = 1;                    // playback speed factor (0 = held, silent)
    bool loop = false;
    bool paused = false;
};

using VoiceId = uint32_t;

// Mixes playing clips into interleaved stereo float frames at the output rate, resampling each
// clip linearly. Mix runs on the device's thread; every other call is the main thread's. One
// mutex guards the voice table; Mix holds it for one buffer, the main thread for single edits.
// Clips are only released on the main thread (Stop, Collect), never inside Mix.
class VoiceMixer {
public:
    explicit VoiceMixer(int outputRate);

    int outputRate() const { return rate_; }
    // startSeconds: position in the clip. Returns 0 for an empty clip.
    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, double startSeconds = 0);
    void Set(VoiceId id, const VoiceParams& params);
    void Seek(VoiceId id, double seconds);
    void Stop(VoiceId id);
    bool Active(VoiceId id) const;  // started, not stopped, not run to its end
    void Collect();                 // forgets voices that ran to their end
    size_t voiceCount() const;

    // Overwrites out[0 .. 2 * frames) with the mix, clamped to -1..1.
    void Mix(float* out, int frames);
    uint64_t framesMixed() const { return mixed_.load(std::memory_order_relaxed); }

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in clip frames
        VoiceParams params;
        bool done = false;
    };
    Voice* Find(VoiceId id);
    void MixVoice(Voice& v, float* out, int frames) const;

    const int rate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    std::atomic<uint64_t> mixed_{0};
};

}  // namespace engine
