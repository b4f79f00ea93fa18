/*
 * Assembles WAV files in memory for tests. Chunk, Format and Data16 append to one byte buffer in
 * call order and return the builder for chaining, and Bytes puts the RIFF header in front. Sizes
 * and tags are written as given, without validation, which is what allows malformed files.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine::test {

// Builds RIFF/WAVE bytes chunk by chunk, so tests can make valid and broken files alike.
class WavBuilder {
public:
    // A negative declaredSize means the real body size, with a pad byte after an odd body. An
    // explicit size is written unchanged and adds no padding: 4000 over a 4-byte body yields a
    // truncated chunk.
    WavBuilder& Chunk(const std::string& id, const std::vector<uint8_t>& body, int64_t declaredSize = -1) {
        chunks_.insert(chunks_.end(), id.begin(), id.end());
        U32(chunks_, declaredSize >= 0 ? uint32_t(declaredSize) : uint32_t(body.size()));
        chunks_.insert(chunks_.end(), body.begin(), body.end());
        if (body.size() % 2 && declaredSize < 0) chunks_.push_back(0);
        return *this;
    }
    // A negative blockAlign derives it from the other values: 2 channels of 16 bits give 4.
    WavBuilder& Format(int tag, int channels, int rate, int bits, int blockAlign = -1) {
        std::vector<uint8_t> f;
        U16(f, uint16_t(tag));
        U16(f, uint16_t(channels));
        U32(f, uint32_t(rate));
        int align = blockAlign >= 0 ? blockAlign : channels * bits / 8;
        U32(f, uint32_t(rate * align));
        U16(f, uint16_t(align));
        U16(f, uint16_t(bits));
        if (tag == 0xFFFE) {  // extensible: cbSize, valid bits, channel mask, sub-format GUID
            U16(f, 22);
            U16(f, uint16_t(bits));
            U32(f, 3);
            // The tag fills the first two GUID bytes; the other 14 are counting filler. With valid
            // bits and mask that makes 2 + 4 + 16 = 22, the size written above.
            U16(f, uint16_t(subFormat_));
            for (int i = 0; i < 14; ++i) f.push_back(uint8_t(i));
        }
        return Chunk("fmt ", f);
    }
    WavBuilder& SubFormat(int tag) {
        subFormat_ = tag;
        return *this;
    }
    WavBuilder& Data16(const std::vector<int16_t>& s) {
        std::vector<uint8_t> b;
        for (int16_t v : s) U16(b, uint16_t(v));
        return Chunk("data", b);
    }
    // The RIFF size covers the form type and the chunks, not the 8 bytes before them. Both
    // arguments need at least four characters.
    std::vector<uint8_t> Bytes(const char* riff = "RIFF", const char* wave = "WAVE") const {
        std::vector<uint8_t> out(riff, riff + 4);
        U32(out, uint32_t(4 + chunks_.size()));
        out.insert(out.end(), wave, wave + 4);
        out.insert(out.end(), chunks_.begin(), chunks_.end());
        return out;
    }
    static std::vector<uint8_t> Mono16(const std::vector<int16_t>& samples, int rate = 44100) {
        return WavBuilder().Format(1, 1, rate, 16).Data16(samples).Bytes();
    }

private:
    static void U16(std::vector<uint8_t>& v, uint16_t x) {
        v.push_back(uint8_t(x));
        v.push_back(uint8_t(x >> 8));
    }
    // Little-endian: 4000 is stored as A0 0F 00 00.
    static void U32(std::vector<uint8_t>& v, uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
    }
    std::vector<uint8_t> chunks_;
    int subFormat_ = 1;
};

}  // namespace engine::test
