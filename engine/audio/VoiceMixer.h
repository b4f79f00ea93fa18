#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipStream.h"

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
// clip linearly; streamed clips are decoded a window at a time inside Mix. Mix runs on the
// device's thread; every other call is the main thread's. One mutex guards the voice table; Mix
// holds it for one buffer, the main thread for single edits. Clips and stream cursors are only
// released on the main thread (Stop, Collect), never inside Mix.
//
// Lockstep (headless recording): Mix waits until the game has reached the end of the buffer it is
// about to mix, and the game waits until the mixer is within one buffer of it, so what is heard
// at output frame f is the game's state at time f / rate, within one buffer and one frame,
// however fast either side runs.
class VoiceMixer {
public:
    explicit VoiceMixer(int outputRate);
    ~VoiceMixer();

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

    // Lockstep, from the main thread. AllowAndWait: the game has reached this output frame; it
    // then waits until Mix has mixed the buffer holding it; false when the device did not pull
    // within a few seconds. Release ends every wait for good (before the device closes).
    void SetLockstep(bool on);
    bool lockstep() const { return lockstep_.load(); }
    bool AllowAndWait(uint64_t frames);
    void Release();

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in clip frames
        VoiceParams params;
        bool done = false;
        // A streamed clip's cursor and its decoded window: frames [windowStart, windowStart + windowFrames).
        std::unique_ptr<ClipStream> stream;
        std::vector<int16_t> window;
        size_t windowStart = 0, windowFrames = 0, decodeAt = 0;
    };
    Voice* Find(VoiceId id);
    void MixVoice(Voice& v, float* out, int frames) const;
    void MixStreamVoice(Voice& v, float* out, int frames) const;
    static const int16_t* StreamFrame(Voice& v, size_t frame);
    void WaitForGame(int frames);

    const int rate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    std::atomic<uint64_t> mixed_{0};

    std::atomic<bool> lockstep_{false};
    std::mutex gateMutex_;
    std::condition_variable gate_;
    uint64_t allowed_ = 0;   // output frames the game has reached
    int lastBlock_ = 0;      // frames of the device's last buffer
    bool released_ = false;
};

}  // namespace engine
