#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {
namespace {
constexpr size_t kStreamWindowFrames = 2048;  // decoded per refill (about 46 ms at 44.1 kHz)
// Lockstep waits are bounded so a stalled side never hangs the other for good. The device may
// wait long for a slow frame (a scene bake under a sanitizer); the game gives up sooner.
constexpr auto kDeviceWaitTimeout = std::chrono::seconds(60);
constexpr auto kGameWaitTimeout = std::chrono::seconds(5);
}  // namespace

// The rate is a divisor in MixVoice, so zero or less falls back to 48000.
VoiceMixer::VoiceMixer(int outputRate) : rate_(outputRate > 0 ? outputRate : 48000) { voices_.reserve(64); }

VoiceMixer::~VoiceMixer() = default;

// The caller must hold mutex_, and the pointer holds only until the table changes: adding can
// reallocate it and removal moves the last voice.
VoiceMixer::Voice* VoiceMixer::Find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

VoiceId VoiceMixer::Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, double startSeconds) {
    if (!clip || clip->empty()) return 0;
    Voice v;
    v.clip = std::move(clip);
    v.params = params;
    v.position = std::clamp(startSeconds, 0.0, v.clip->lengthAsDouble()) * v.clip->frequency();
    if (v.clip->streamed()) {
        v.stream = v.clip->OpenStream();
        if (!v.stream) return 0;  // the bytes opened when the clip loaded; this cannot decode
        v.window.resize(kStreamWindowFrames * size_t(v.clip->channels()));
        if (size_t f = size_t(v.position); f > 0 && v.stream->Seek(f)) v.decodeAt = v.windowStart = f;
    }
    std::lock_guard lock(mutex_);
    v.id = next_++;
    if (next_ == 0) next_ = 1;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void VoiceMixer::Set(VoiceId id, const VoiceParams& params) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->params = params;
}

void VoiceMixer::Seek(VoiceId id, double seconds) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        v->position = std::clamp(seconds, 0.0, v->clip->lengthAsDouble()) * v->clip->frequency();
        v->done = false;
        v->windowFrames = 0;  // a streamed voice decodes from the new place on its next buffer
    }
}

void VoiceMixer::Stop(VoiceId id) {
    std::shared_ptr<const AudioClip> release;  // freed after the lock is dropped
    std::unique_ptr<ClipStream> releaseStream;
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == id) {
            release = std::move(voices_[i].clip);
            releaseStream = std::move(voices_[i].stream);
            voices_[i] = std::move(voices_.back());
            voices_.pop_back();
            return;
        }
}

bool VoiceMixer::Active(VoiceId id) const {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == id) return !v.done;
    return false;
}

void VoiceMixer::Collect() {
    std::vector<std::shared_ptr<const AudioClip>> release;
    std::vector<std::unique_ptr<ClipStream>> releaseStreams;
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < voices_.size();) {
        if (voices_[i].done) {
            release.push_back(std::move(voices_[i].clip));
            releaseStreams.push_back(std::move(voices_[i].stream));
            voices_[i] = std::move(voices_.back());
            voices_.pop_back();
        } else {
            ++i;
        }
    }
}

size_t VoiceMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

const int16_t* VoiceMixer::StreamFrame(Voice& v, size_t frame) {
    const size_t ch = size_t(v.clip->channels());
    if (frame < v.windowStart || frame >= v.windowStart + v.windowFrames) {
        if (frame < v.decodeAt || frame >= v.decodeAt + kStreamWindowFrames) {
            // A loop back to the start or a jump: reposition the cursor.
            if (!v.stream->Seek(frame)) return nullptr;
            v.decodeAt = frame;
        }
        do {  // read on in order up to the frame (pitch above 1 skips frames, never windows)
            v.windowStart = v.decodeAt;
            v.windowFrames = v.stream->Read(v.window.data(), kStreamWindowFrames);
            v.decodeAt += v.windowFrames;
        } while (v.windowFrames > 0 && frame >= v.windowStart + v.windowFrames);
        if (v.windowFrames == 0) return nullptr;  // decoded fewer frames than the header said
    }
    return v.window.data() + (frame - v.windowStart) * ch;
}

void VoiceMixer::MixStreamVoice(Voice& v, float* out, int frames) const {
    const size_t n = v.clip->samples();
    const bool stereo = v.clip->channels() == 2;
    const double step = double(v.clip->frequency()) * double(v.params.pitch) / rate_;
    if (!(step > 0)) return;
    const float gl = v.params.gainLeft / 32768.0f, gr = v.params.gainRight / 32768.0f;
    double pos = v.position;
    for (int i = 0; i < frames; ++i, pos += step) {
        if (pos >= double(n)) {
            if (!v.params.loop) {
                v.done = true;
                break;
            }
            pos = std::fmod(pos, double(n));
        }
        const size_t i0 = size_t(pos);
        const size_t i1 = i0 + 1 < n ? i0 + 1 : (v.params.loop ? 0 : i0);
        const int16_t* a = StreamFrame(v, i0);
        if (!a) {  // the stream ended early: what is left of the clip is silence
            pos = double(n);
            continue;
        }
        const float l0 = a[0], r0 = stereo ? a[1] : a[0];
        const int16_t* b = i1 == i0 + 1 && i1 < v.windowStart + v.windowFrames ? a + (stereo ? 2 : 1) : StreamFrame(v, i1);
        const float l1 = b ? b[0] : l0, r1 = b ? (stereo ? b[1] : b[0]) : r0;
        const float frac = float(pos - double(i0));
        out[2 * i] += (l0 + (l1 - l0) * frac) * gl;
        out[2 * i + 1] += (r0 + (r1 - r0) * frac) * gr;
    }
    v.position = pos;
}

void VoiceMixer::MixVoice(Voice& v, float* out, int frames) const {
    if (v.stream) return MixStreamVoice(v, out, frames);
    const AudioClip& c = *v.clip;
    const int16_t* d = c.data();
    const size_t n = c.samples();
    const int ch = c.channels();
    const double step = double(c.frequency()) * double(v.params.pitch) / rate_;
    if (!(step > 0)) return;  // pitch 0 holds the voice where it is
    const float scale = 1.0f / 32768.0f;
    const float gl = v.params.gainLeft * scale, gr = v.params.gainRight * scale;
    double pos = v.position;
    int i = 0;
    while (i < frames) {
        if (pos >= double(n)) {
            if (!v.params.loop) {
                v.done = true;
                break;
            }
            pos = std::fmod(pos, double(n));
        }
        // Frames whose both interpolation points lie inside the clip: no bounds checks needed.
        double room = (double(n) - 1 - pos) / step;
        int run = room > 0 ? int(std::min<double>(frames - i, std::ceil(room))) : 0;
        if (run > 0 && pos + (run - 1) * step < double(n) - 1) {
            if (ch == 1) {
                for (int k = 0; k < run; ++k, ++i, pos += step) {
                    size_t i0 = size_t(pos);
                    float frac = float(pos - double(i0));
                    float x = d[i0] + (d[i0 + 1] - d[i0]) * frac;
                    out[2 * i] += x * gl;
                    out[2 * i + 1] += x * gr;
                }
            } else {
                for (int k = 0; k < run; ++k, ++i, pos += step) {
                    size_t i0 = size_t(pos);
                    float frac = float(pos - double(i0));
                    const int16_t* a = d + 2 * i0;
                    out[2 * i] += (a[0] + (a[2] - a[0]) * frac) * gl;
                    out[2 * i + 1] += (a[1] + (a[3] - a[1]) * frac) * gr;
                }
            }
            continue;
        }
        // The last frame of the clip: blend toward the first when looping, else hold it.
        size_t i0 = size_t(pos);
        size_t i1 = i0 + 1 < n ? i0 + 1 : (v.params.loop ? 0 : i0);
        float frac = float(pos - double(i0));
        float l0 = d[i0 * ch], l1 = d[i1 * ch];
        float r0 = ch == 2 ? d[i0 * ch + 1] : l0, r1 = ch == 2 ? d[i1 * ch + 1] : l1;
        out[2 * i] += (l0 + (l1 - l0) * frac) * gl;
        out[2 * i + 1] += (r0 + (r1 - r0) * frac) * gr;
        pos += step;
        ++i;
    }
    v.position = pos;
}

void VoiceMixer::SetLockstep(bool on) {
    {
        std::lock_guard lock(gateMutex_);  // a waiter between its check and its sleep still sees it
        lockstep_ = on;
    }
    gate_.notify_all();
}

void VoiceMixer::Release() {
    {
        std::lock_guard lock(gateMutex_);
        released_ = true;
    }
    gate_.notify_all();
}

bool VoiceMixer::AllowAndWait(uint64_t frames) {
    std::unique_lock lock(gateMutex_);
    allowed_ = std::max(allowed_, frames);
    gate_.notify_all();
    if (!lockstep_) return true;
    // Strictly past: the buffer that holds this frame's end is mixed before the next frame runs.
    return gate_.wait_for(lock, kGameWaitTimeout, [&] {
        return released_ || !lockstep_ || mixed_.load() + uint64_t(std::max(lastBlock_, 1)) > allowed_;
    });
}

void VoiceMixer::WaitForGame(int frames) {
    std::unique_lock lock(gateMutex_);
    lastBlock_ = frames;
    gate_.notify_all();  // the game may be waiting on the new block size
    gate_.wait_for(lock, kDeviceWaitTimeout,
                   [&] { return released_ || !lockstep_ || allowed_ >= mixed_.load() + uint64_t(frames); });
}

void VoiceMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    if (lockstep_) WaitForGame(frames);
    std::fill(out, out + 2 * size_t(frames), 0.0f);
    {
        std::lock_guard lock(mutex_);
        for (auto& v : voices_)
            if (!v.done && !v.params.paused) MixVoice(v, out, frames);
    }
    for (size_t i = 0; i < 2 * size_t(frames); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    {
        std::lock_guard lock(gateMutex_);  // under the gate's lock, so a waiting game cannot miss it
        mixed_.fetch_add(uint64_t(frames), std::memory_order_relaxed);
    }
    if (lockstep_) gate_.notify_all();
}

}  // namespace engine
