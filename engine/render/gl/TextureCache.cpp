/*
 * Supplies the GL texture for a sprite path, a screen quad or a surface look, creating it on first
 * request and caching it. ForQuad and ForLook pick among glyph atlases, images and raw pixels, and
 * fall back to Sprite, which falls back to the shared white texture. Create must therefore run
 * before any lookup. Images and pixels are keyed by address with a weak reference beside them,
 * which EvictDead uses to drop the dead ones.
 */
#include "gl/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/effects/Material.h"

namespace engine::gl {
namespace {

// Leaves the new texture bound to GL_TEXTURE_2D, which ForLook relies on to change its filters
// afterwards.
GLuint MakeTexture(const Image& img, bool flipRows, bool smooth, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    std::vector<uint8_t> rows;
    const uint8_t* data = img.rgba.data();
    if (flipRows) {
        rows.resize(img.rgba.size());
        size_t stride = size_t(img.width) * 4;
        // GL takes the first row as the bottom one (v = 0), so the rows are reversed: with a
        // height of 3, row 0 goes to row 2.
        for (int y = 0; y < img.height; ++y)
            std::memcpy(&rows[size_t(img.height - 1 - y) * stride], &img.rgba[size_t(y) * stride], stride);
        data = rows.data();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // The mipmap filter chosen above needs the full chain; without it the texture would be
    // incomplete.
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

// White with alpha falling from 1 at the centre to 0 at the rim (smoothstep).
Image SoftDisc(int size) {
    Image img = Image::Solid(size, size, 255, 255, 255, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, mapped to -1..1: with size 64, x = 0 gives about -0.984.
            float dx = (float(x) + 0.5f) / float(size) * 2 - 1, dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            // The clamp keeps the corners, farther than 1 from the centre, at zero alpha. Halfway
            // out t is 0.5, and the alpha is 127.5, rounded to 128.
            float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            img.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = uint8_t(std::lround(255.0f * t * t * (3 - 2 * t)));
        }
    return img;
}

}  // namespace

void TextureCache::Create() {
    white_ = MakeTexture(Image::Solid(1, 1, 255, 255, 255), false, false, true);
    softDisc_ = MakeTexture(SoftDisc(64), false, true, false);
}

void TextureCache::Release() {
    // Paths that failed to load share white_, which is deleted once, further down.
    for (auto& [p, t] : sprites_)
        if (t != white_) glDeleteTextures(1, &t);
    sprites_.clear();
    for (auto& [p, t] : images_) glDeleteTextures(1, &t.id);
    images_.clear();
    for (auto& [p, t] : atlases_) glDeleteTextures(1, &t.id);
    atlases_.clear();
    for (auto& [p, t] : pixels_) glDeleteTextures(1, &t.id);
    pixels_.clear();
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &softDisc_);
}

GLuint TextureCache::Sprite(const std::string& path) {
    if (path.empty()) return white_;
    auto it = sprites_.find(path);
    if (it != sprites_.end()) return it->second;
    namespace fs = std::filesystem;
    fs::path file = Content::root() / "sprites" / path;
    // Appends instead of replacing, so "wall.v2" becomes "wall.v2.png".
    if (file.extension() != ".png") file += ".png";
    Image img;
    std::string error;
    GLuint t = white_;
    if (LoadPng(file.string(), img, &error))
        t = MakeTexture(img, true, true, true);
    else
        Log::Warning("texture '" + path + "' cannot be loaded (" + file.string() + "); drawing it untextured");
    // Failures are cached as well, so a missing file is tried and warned about once per path until
    // Release.
    sprites_.emplace(path, t);
    return t;
}

GLuint TextureCache::ForQuad(const ScreenQuad& q, Font& font) {
    if (q.glyphs) {
        const Font::Atlas& a = font.AtlasFor(q.fontPixels);
        AtlasTexture& t = atlases_[a.pixelSize];
        // There is one texture per glyph pixel size, and a new atlas version replaces it whole.
        if (!t.id || t.version != a.version) {
            if (t.id) glDeleteTextures(1, &t.id);
            t.id = MakeTexture(a.alpha, false, false, false);
            t.version = a.version;
        }
        return t.id;
    }
    if (q.image && !q.image->empty()) {
        ImageTexture& t = images_[q.image.get()];
        // A new image may be allocated at a dead one's address; the expired reference tells them
        // apart. While the image lives its texture is reused, so changes to its pixels in place
        // are not picked up.
        if (!t.id || t.source.expired()) {
            if (t.id) glDeleteTextures(1, &t.id);
            t.id = MakeTexture(*q.image, true, false, false);
            t.source = q.image;
        }
        return t.id;
    }
    return Sprite(q.texture);
}

GLuint TextureCache::ForLook(const SurfaceLook& look) {
    const auto& px = look.pixels;
    // Missing or zero-sized pixels fall back to the look's named texture.
    if (!px || px->width <= 0 || px->height <= 0) return Sprite(look.texture);
    PixelsTexture& t = pixels_[px.get()];
    if (!t.id || t.source.expired()) {
        if (t.id) glDeleteTextures(1, &t.id);
        Image img;
        img.width = px->width;
        img.height = px->height;
        // Must hold width x height x 4 bytes, since the row flip indexes it by those sizes.
        img.rgba = px->rgba;
        t.id = MakeTexture(img, true, !px->nearest, true);
        // MakeTexture sets linear filters, so nearest sampling is put in afterwards; no mipmaps
        // were built for it.
        if (px->nearest) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        t.source = px;
    }
    return t.id;
}

// Sprites and atlases have no owner to outlive and stay until Release.
void TextureCache::EvictDead() {
    for (auto it = pixels_.begin(); it != pixels_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = pixels_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = images_.begin(); it != images_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
