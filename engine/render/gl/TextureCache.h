#pragma once
// Textures on the GPU: sprites by path, images and glyph atlases drawn by the overlay, and the
// built-in white and soft-disc textures.
#include "gl/GL.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"

namespace engine::gl {

class TextureCache {
public:
    // Makes the built-in textures; the GL context must be current.
    void Create();
    // Frees every texture; the GL context must still be current.
    void Release();

    GLuint white() const { return white_; }
    // White with alpha falling from 1 at the centre to 0 at the rim.
    GLuint softDisc() const { return softDisc_; }
    // The sprite at path under the content's sprites folder (".png" added when missing); white
    // for no path, and white with one warning for a sprite that cannot be loaded.
    GLuint Sprite(const std::string& path);
    // What an overlay quad samples: its glyph atlas, its image or its sprite.
    GLuint ForQuad(const ScreenQuad& q, Font& font);
    // What a surface samples: its material's own pixels (imported textures), else its sprite.
    GLuint ForLook(const SurfaceLook& look);
    // Frees the textures of images that no longer exist.
    void EvictDead();

private:
    GLuint white_ = 0;
    GLuint softDisc_ = 0;
    std::unordered_map<std::string, GLuint> sprites_;  // sprite path -> texture (white when missing)
    struct ImageTexture { std::weak_ptr<const Image> source; GLuint id = 0; };
    std::unordered_map<const Image*, ImageTexture> images_;
    struct AtlasTexture { uint32_t version = 0; GLuint id = 0; };
    std::unordered_map<int, AtlasTexture> atlases_;  // by pixel size
    struct PixelsTexture { std::weak_ptr<const MaterialPixels> source; GLuint id = 0; };
    std::unordered_map<const MaterialPixels*, PixelsTexture> pixels_;
};

}  // namespace engine::gl
