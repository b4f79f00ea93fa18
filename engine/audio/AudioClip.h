#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// A sound: interleaved 16-bit PCM, mono or stereo. Immutable once made, so the mixer thread may
// read it while the main thread holds it. An empty clip (a file that could not be read) plays
// as nothing.
class AudioClip : public Asset {
public:
    AudioClip() = default;
    // samples: frames x channels values, interleaved. channels 1 or 2, frequency in Hz (> 0).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    size_t samples() const { return frames_; }  // frames (samples per channel)
    float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.0f; }  // seconds
    double lengthAsDouble() const { return frequency_ > 0 ? double(frames_) / frequency_ : 0.0; }
    bool empty() const { return frames_ == 0; }
    const int16_t* data() const { return data_.data(); }

private:
    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    size_t frames_ = 0;
    std::vector<int16_t> data_;
};

}  // namespace engine
