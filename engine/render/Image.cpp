/*
 * Creates, loads, saves and compares 8-bit RGBA images. Loading and saving go through the stb
 * libraries and report failure by return value plus an optional message, while CompareImages works
 * purely on pixels in memory.
 */
#include "engine/render/Image.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

Image Image::Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return img;
}

bool LoadPng(const std::string& path, Image& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb expand any file to RGBA; n only receives the file's own channel count.
    // On failure out is left untouched.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = "cannot read image " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
    // Also rejects a pixel buffer shorter than the dimensions claim, which the writer would read
    // past.
    if (image.empty() || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        if (error) *error = "cannot write " + path + ": the image is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

ImageDifference CompareImages(const Image& a, const Image& b, int threshold) {
    ImageDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && !a.empty();
    // The deltas stay 0 here, so callers must check sameSize before reading them as a match.
    if (!d.sameSize) return d;
    size_t pixels = size_t(a.width) * size_t(a.height);
    size_t off = 0;
    double sum = 0;
    for (size_t p = 0; p < pixels; ++p) {
        bool differs = false;
        for (int c = 0; c < 4; ++c) {
            int delta = std::abs(int(a.rgba[p * 4 + size_t(c)]) - int(b.rgba[p * 4 + size_t(c)]));
            sum += delta;
            if (delta > d.maxChannelDelta) d.maxChannelDelta = delta;
            // A delta equal to the threshold still passes. For two pixels where one channel
            // differs by 8 and the threshold is 4, the maximum is 8, the mean 8 / 8 = 1 and
            // differingPixels 0.5.
            if (delta > threshold) differs = true;
        }
        if (differs) ++off;
    }
    d.meanChannelDelta = sum / double(pixels * 4);
    d.differingPixels = double(off) / double(pixels);
    return d;
}

}  // namespace engine
