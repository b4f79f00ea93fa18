#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

struct WavDecodeResult {
    std::shared_ptr<AudioClip> clip;  // null on error
    std::string error;                // why the bytes are not a usable WAV file
};

// RIFF/WAVE with PCM samples (plain or extensible format), 8-bit unsigned or 16-bit signed,
// mono or stereo. Every size and offset is checked against the buffer; nothing is trusted.
WavDecodeResult DecodeWav(const uint8_t* data, size_t size, const std::string& name);

// Reads and decodes a file. On any error: one warning naming the file and an empty clip (silence).
std::shared_ptr<AudioClip> LoadWavFile(const std::filesystem::path& file, const std::string& name);

}  // namespace engine
