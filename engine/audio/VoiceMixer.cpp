/*
 * Holds the table of playing voices and sums them into the buffer the device asks for. Start adds
 * a voice and returns its id, which the other calls use to look it up again. Mix walks the table
 * under the lock and lets MixVoice advance each position; a voice that runs out is only marked
 * done and stays in the table until Collect or Stop removes it.
 */
#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The rate is a divisor in MixVoice, so zero or less falls back to 48000.
VoiceMixer::VoiceMixer(int outputRate) : rate_(outputRate > 0 ? outputRate : 48000) { voices_.reserve(64); }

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
    // Position counts clip frames, so 0.5 s into a 44100 Hz clip is frame 22050.
    v.position = std::clamp(startSeconds, 0.0, v.clip->lengthAsDouble()) * v.clip->frequency();
    std::lock_guard lock(mutex_);
    v.id = next_++;
    // Id 0 means no voice, so the counter skips it after wrapping.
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
        // A finished voice plays again after a seek, provided Collect has not removed it yet.
        v->done = false;
    }
}

void VoiceMixer::Stop(VoiceId id) {
    std::shared_ptr<const AudioClip> release;  // freed after the lock is dropped
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == id) {
            release = std::move(voices_[i].clip);
            // The last voice fills the gap; table order does not matter to a sum.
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
    // Declared before the lock and so destroyed after it: freeing clips never makes Mix wait.
    std::vector<std::shared_ptr<const AudioClip>> release;
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < voices_.size();) {
        if (voices_[i].done) {
            release.push_back(std::move(voices_[i].clip));
            voices_[i] = std::move(voices_.back());
            voices_.pop_back();
        } else {
            // Advance only when nothing was removed, since the voice moved into this slot needs
            // checking too.
            ++i;
        }
    }
}

size_t VoiceMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void VoiceMixer::MixVoice(Voice& v, float* out, int frames) const {
    const AudioClip& c = *v.clip;
    const int16_t* d = c.data();
    const size_t n = c.samples();
    const int ch = c.channels();
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 and 44100 Hz output steps by 0.5.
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
            // Keeps the fraction and copes with steps longer than the clip: 250.25 in 100 frames
            // becomes 50.25.
            pos = std::fmod(pos, double(n));
        }
        // Frames whose both interpolation points lie inside the clip: no bounds checks needed.
        double room = (double(n) - 1 - pos) / step;
        int run = room > 0 ? int(std::min<double>(frames - i, std::ceil(room))) : 0;
        // With n = 10, pos = 7.5 and step = 0.5, run is 3 and the last read starts at 8.5, below
        // 9. The test repeats this bound because rounding in the division could allow one frame
        // too many.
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

void VoiceMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * size_t(frames), 0.0f);
    {
        std::lock_guard lock(mutex_);
        for (auto& v : voices_)
            if (!v.done && !v.params.paused) MixVoice(v, out, frames);
    }
    // Clamped only after all voices are summed, so opposite peaks can still cancel.
    for (size_t i = 0; i < 2 * size_t(frames); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    mixed_.fetch_add(uint64_t(frames), std::memory_order_relaxed);
}

}  // namespace engine
