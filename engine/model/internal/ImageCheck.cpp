/*
 * Vets image bytes before a full decode, returning an empty string or the reason for refusal. The
 * signature is tested first, then the size from the header; a PNG goes on to a chunk walk and a
 * trial inflate into a buffer of fixed size, while a JPEG stops after the size test.
 */
#include "internal/ImageCheck.h"

#include <stb_image.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::model_internal {
namespace {

uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Walks the chunks and inflates the pixel data into a buffer of the size the header implies.
std::string CheckPng(const unsigned char* bytes, size_t size, uint32_t w, uint32_t h) {
    size_t at = 8;
    int channels = 0, depth = 0, interlace = 0;
    std::vector<unsigned char> idat;
    bool ended = false;
    // Each round advances at least 12 bytes, so empty chunks cannot stall the loop, and data
    // without IEND ends in an error return.
    while (!ended) {
        // A chunk has 12 bytes besides its data: length, type and checksum. The caller ensures at
        // least 8 bytes and at never passes size, so the subtraction cannot wrap.
        if (size - at < 12) return "ends inside a chunk";
        const size_t length = Be32(bytes + at);
        if (length > size - at - 12) return "has a chunk of " + std::to_string(length) + " bytes past its end";
        const unsigned char* type = bytes + at + 4;
        const unsigned char* data = bytes + at + 8;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            depth = data[8];
            static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
            // Colour types without a channel count give 0, which is refused after the walk.
            channels = data[9] < 7 ? kChannels[data[9]] : 0;
            interlace = data[12];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            idat.insert(idat.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        at += length + 12;
    }
    if (channels == 0 || depth == 0 || depth > 16) return "has no valid header";
    // Rows carry a filter byte each; interlacing splits them into seven passes of partial rows.
    const uint64_t rowBytes = (uint64_t(w) * uint64_t(channels) * uint64_t(depth) + 7) / 8 + 1;
    // At 10 x 4 pixels of 8-bit RGB a row takes 31 bytes, so cap is 125, or 317 when interlaced.
    uint64_t cap = rowBytes * h + (interlace ? 16 * (uint64_t(h) + 8) : 0) + 1;
    std::vector<char> out(static_cast<size_t>(cap));
    // This call never grows the output buffer; a stream that does not fit gives a negative result.
    const int n = stbi_zlib_decode_buffer(out.data(), int(cap), reinterpret_cast<const char*>(idat.data()), int(idat.size()));
    if (n < 0) return "has pixel data that is damaged or inflates past its " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
    return {};
}

}  // namespace

std::string CheckImageBytes(const unsigned char* bytes, int size, int maxSide) {
    const bool png = size >= 8 && std::memcmp(bytes, kPng, 8) == 0;
    const bool jpeg = size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    if (!png && !jpeg) return "is neither a PNG nor a JPEG";
    int w = 0, h = 0, c = 0;
    if (!stbi_info_from_memory(bytes, size, &w, &h, &c)) return "cannot be decoded";
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
        return "is " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " + std::to_string(maxSide) +
               " a side)";
    return png ? CheckPng(bytes, size_t(size), uint32_t(w), uint32_t(h)) : std::string();
}

}  // namespace engine::model_internal
