/*
 * Turns the bytes of a WAV file into 16-bit samples for an AudioClip. DecodeWav walks the chunks,
 * lets ReadFormat check the first fmt chunk, remembers where the first data chunk lies, and
 * converts samples only once both are known, so the two may come in either order. LoadWavFile
 * wraps this for files and turns every error string into a warning and an empty clip, so its
 * callers need no error path.
 */
#include "engine/audio/WavDecoder.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Built byte by byte, so neither alignment nor the host's byte order matters: 0x44 0xAC gives
// 0xAC44, or 44100.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMinRate = 1000, kMaxRate = 384000;  // Hz

struct Format {
    uint16_t channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
};

// Returns an empty string on success. On an error f may already be partly filled, so its values
// count only when the result is empty.
std::string ReadFormat(const uint8_t* p, uint64_t size, Format& f) {
    if (size < 16) return "fmt chunk is too short (" + std::to_string(size) + " bytes)";
    uint16_t tag = U16(p);
    f.channels = U16(p + 2);
    f.rate = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (tag == kFormatExtensible) {
        // The sub-format GUID fills bytes 24 to 39, hence the minimum of 40.
        if (size < 40) return "extensible fmt chunk is too short (" + std::to_string(size) + " bytes)";
        tag = U16(p + 24);  // first two bytes of the sub-format GUID
    }
    if (tag != kFormatPcm) return "unsupported encoding (format " + std::to_string(tag) + "; only PCM is supported)";
    if (f.channels != 1 && f.channels != 2) return "unsupported channel count " + std::to_string(f.channels) + " (1 or 2)";
    if (f.bits != 8 && f.bits != 16) return "unsupported sample size " + std::to_string(f.bits) + " bits (8 or 16)";
    if (f.rate < kMinRate || f.rate > kMaxRate) return "unsupported sample rate " + std::to_string(f.rate) + " Hz";
    // 16-bit stereo must give 4. The sample loops rely on tightly packed frames, and the frame
    // count divides by this value, which the checks above keep from being zero.
    if (f.blockAlign != f.channels * (f.bits / 8))
        return "block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
               " channels of " + std::to_string(f.bits) + " bits";
    return {};
}

}  // namespace

WavDecodeResult DecodeWav(const uint8_t* data, size_t size, const std::string& name) {
    WavDecodeResult r;
    // The RIFF size field at bytes 4 to 7 is not used; all limits come from the buffer size.
    if (!data || size < 12) {
        r.error = "too short for a RIFF header";
        return r;
    }
    if (std::memcmp(data, "RIFF", 4) != 0) {
        r.error = "not a RIFF file";
        return r;
    }
    if (std::memcmp(data + 8, "WAVE", 4) != 0) {
        r.error = "not a WAVE file";
        return r;
    }
    Format fmt;
    bool haveFormat = false, haveData = false;
    uint64_t dataOffset = 0, dataSize = 0;
    uint64_t at = 12;
    // Fewer than 8 leftover bytes cannot hold a chunk header and are ignored.
    while (at + 8 <= size) {
        const uint8_t* h = data + at;
        // Held in 64 bits so that adding a declared size near 4 GB to the offset cannot wrap and
        // slip past the bounds test.
        const uint64_t chunkSize = U32(h + 4);
        const uint64_t body = at + 8;
        const std::string id(reinterpret_cast<const char*>(h), 4);
        if (body + chunkSize > size) {
            if (id == "data" && !haveData) {
                r.error = "data chunk is truncated (" + std::to_string(chunkSize) + " bytes declared, " +
                          std::to_string(size - body) + " present)";
                return r;
            }
            if (haveFormat && haveData) break;  // trailing metadata cut short: the sound is complete
            r.error = "chunk '" + id + "' runs past the end of the file";
            return r;
        }
        // Later fmt or data chunks and unknown ids match neither branch and are skipped.
        if (id == "fmt " && !haveFormat) {
            r.error = ReadFormat(data + body, chunkSize, fmt);
            if (!r.error.empty()) return r;
            haveFormat = true;
        } else if (id == "data" && !haveData) {
            dataOffset = body;
            dataSize = chunkSize;
            haveData = true;
        }
        // A 5-byte chunk with its body at 20 puts the next header at 26. A missing final pad byte
        // only moves the offset past the end, which stops the loop.
        at = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) {
        r.error = "no fmt chunk";
        return r;
    }
    if (!haveData) {
        r.error = "no data chunk";
        return r;
    }
    // With 4-byte frames, 10 data bytes give 2 frames.
    const uint64_t frames = dataSize / fmt.blockAlign;  // a trailing partial frame is dropped
    if (frames == 0) {
        r.error = "no samples";
        return r;
    }
    std::vector<int16_t> samples(size_t(frames * fmt.channels));
    const uint8_t* src = data + dataOffset;
    if (fmt.bits == 8) {
        // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((int(src[i]) - 128) * 256);
    } else {
        // The cast reads the same 16 bits as signed, so 0xFFFF becomes -1.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(U16(src + 2 * i));
    }
    r.clip = AudioClip::FromSamples(name, fmt.channels, int(fmt.rate), std::move(samples));
    return r;
}

std::shared_ptr<AudioClip> LoadWavFile(const std::filesystem::path& file, const std::string& name) {
    std::string error;
    std::vector<uint8_t> bytes;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
    } else {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) error = "cannot read the file";
    }
    if (error.empty()) {
        // An empty file also ends up here and fails the header length test.
        WavDecodeResult r = DecodeWav(bytes.data(), bytes.size(), name);
        if (r.clip) return r.clip;
        error = r.error;
    }
    Log::Warning("Audio: " + file.string() + " is not a usable WAV file (" + error + "); it plays as silence");
    return AudioClip::FromSamples(name, 1, 44100, {});
}

}  // namespace engine
