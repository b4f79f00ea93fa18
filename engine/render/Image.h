#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// 8-bit RGBA pixels, rows top to bottom (as PNG files store them).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    static Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
};

// Reads a PNG file; on failure returns false and sets error to one line naming the file.
bool LoadPng(const std::string& path, Image& out, std::string* error = nullptr);
// Writes RGBA pixels; false (and error) when the file cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);

struct ImageDifference {
    bool sameSize = false;
    int maxChannelDelta = 0;        // largest per-channel difference, 0..255
    double meanChannelDelta = 0;    // over every channel of every pixel
    double differingPixels = 0;     // fraction of pixels with a channel off by more than the threshold
};
ImageDifference CompareImages(const Image& a, const Image& b, int threshold);

}  // namespace engine
