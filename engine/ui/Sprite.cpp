/*
 * Decodes a picture file into RGBA pixels, and answers each failure it detects with a logged
 * warning and a 1x1 white sprite. LoadSpriteFile reads the whole file into memory, checks the
 * dimensions and only then decodes, so the more expensive step runs last. Each return path yields
 * a sprite with its asset path set.
 */
#include "engine/ui/Sprite.h"

#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {
namespace {
// Larger pictures are refused rather than decoded: 16384^2 RGBA is already 1 GiB.
constexpr int kMaxSide = 8192;

std::shared_ptr<Sprite> Fallback(const std::filesystem::path& file, const std::string& assetPath, const std::string& why) {
    Log::Warning(file.string() + ": " + why + "; using a plain white sprite");
    return Sprite::PlainWhite(assetPath);
}
}  // namespace

std::shared_ptr<Sprite> Sprite::PlainWhite(const std::string& assetPath) {
    auto s = std::make_shared<Sprite>();
    s->width = s->height = 1;
    s->rgba = {255, 255, 255, 255};
    s->fallback = true;
    s->setAssetPath(assetPath);
    return s;
}

std::shared_ptr<Sprite> LoadSpriteFile(const std::filesystem::path& file, const std::string& assetPath) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fallback(file, assetPath, "cannot open the picture");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return Fallback(file, assetPath, "the picture file is empty");
    // stb_image takes the length as an int, so a larger count would not survive the casts below.
    if (bytes.size() > size_t(INT32_MAX)) return Fallback(file, assetPath, "the picture file is too large");
    int w = 0, h = 0, channels = 0;
    // Reads the dimensions without decoding the picture, so the size limit applies before memory
    // for the pixels is needed.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels))
        return Fallback(file, assetPath, std::string("not a readable PNG (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return Fallback(file, assetPath,
                        "picture size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1.." + std::to_string(kMaxSide));
    // The last argument asks for four channels whatever the file holds, while channels receives
    // the file's own count. The copy below therefore multiplies by 4 and not by channels: a 2x3
    // picture gives 24 bytes.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return Fallback(file, assetPath, std::string("not a readable PNG (") + stbi_failure_reason() + ")");
    auto s = std::make_shared<Sprite>();
    s->width = w;
    s->height = h;
    s->rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    // The buffer belongs to stb_image's allocator and must be released with its own call, after
    // the copy.
    stbi_image_free(pixels);
    s->setAssetPath(assetPath);
    return s;
}

namespace {
const TypeRegistrar registrar(kUITypes, "Sprite", [](TypeRegistry& r) {
    r.Asset<Sprite>("Sprite");
});
}  // namespace

}  // namespace engine::ui
