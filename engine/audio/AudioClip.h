#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/ClipStream.h"
#include "engine/core/Asset.h"

namespace engine {

// A sound: interleaved 16-bit PCM, mono or stereo, either decoded in memory or streamed (only
// the encoded bytes are held; each voice decodes its own cursor). Immutable once made, so the
// mixer thread may read it while the main thread holds it. An empty clip (a file that could not
// be read) plays as nothing.
class AudioClip : public Asset {
public:
    // Makes a fresh decoding cursor at the clip's start; nullptr when the bytes cannot be opened.
    using StreamOpener = std::unique_ptr<ClipStream> (*)(const std::vector<uint8_t>& encoded);

    AudioClip() = default;
    // samples: frames x channels values, interleaved. channels 1 or 2, frequency in Hz (> 0).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> samples);
    // A clip of `frames` frames decoded on demand from `encoded` through `open`.
    static std::shared_ptr<AudioClip> Streamed(std::string name, int channels, int frequency, size_t frames,
                                               std::vector<uint8_t> encoded, StreamOpener open);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    size_t samples() const { return frames_; }  // frames (samples per channel)
    float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.0f; }  // seconds
    double lengthAsDouble() const { return frequency_ > 0 ? double(frames_) / frequency_ : 0.0; }
    bool empty() const { return frames_ == 0; }
    const int16_t* data() const { return data_.data(); }  // empty for a streamed clip
    bool streamed() const { return open_ != nullptr; }
    std::unique_ptr<ClipStream> OpenStream() const { return open_ ? open_(encoded_) : nullptr; }
    size_t memoryBytes() const { return data_.size() * sizeof(int16_t) + encoded_.size(); }

private:
    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    size_t frames_ = 0;
    std::vector<int16_t> data_;
    std::vector<uint8_t> encoded_;  // a streamed clip's file bytes
    StreamOpener open_ = nullptr;
};

}  // namespace engine
