#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Clips at least this long stream from their encoded bytes instead of being decoded on load:
// a minute of stereo music is 10 MB decoded and a few hundred kB encoded.
inline constexpr double kStreamClipsFromSeconds = 8.0;

struct VorbisDecodeResult {
    std::shared_ptr<AudioClip> clip;  // null on error
    std::string error;                // why the bytes are not a usable Ogg Vorbis file
};

// Ogg Vorbis, mono or stereo. Decoded into memory when shorter than kStreamClipsFromSeconds
// (or when stream is false), otherwise a streamed clip holding the bytes.
VorbisDecodeResult DecodeVorbis(std::vector<uint8_t> bytes, const std::string& name, bool stream = true);

// Reads and decodes a file. On any error: one warning naming the file and an empty clip (silence).
std::shared_ptr<AudioClip> LoadVorbisFile(const std::filesystem::path& file, const std::string& name);

}  // namespace engine
