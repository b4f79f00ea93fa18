#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine::ui {

// A picture for UI images: 8-bit RGBA pixels, rows top to bottom (as PNG stores them).
class Sprite : public Asset {
public:
    // Run-time state: decoded from the file, not set by designers.
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    bool fallback = false;      // true: the file could not be read and this is the plain white stand-in

    // A 1x1 opaque white sprite, what a missing or unreadable picture shows as.
    static std::shared_ptr<Sprite> PlainWhite(const std::string& assetPath = {});
};

// Decodes a PNG file into a sprite. A missing or malformed file gives one warning naming the file
// and a plain white sprite, never nullptr.
std::shared_ptr<Sprite> LoadSpriteFile(const std::filesystem::path& file, const std::string& assetPath);

}  // namespace engine::ui
