#pragma once
// The draw sources InstallRender adds after the scene gather: each reads another engine module's
// components and appends to the frame's draw list.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"

namespace engine {

class Font;

// Line renderers as flat ribbons and particle systems as quads (camera-facing or by rotation).
void GatherEffects(Engine& engine, DrawList& out);

// The UI's visible widgets in draw order (images, fills, texts), then the screen-transition cover.
// Keeps the decoded sprites of the UI between frames.
class UISource {
public:
    void Gather(DrawList& out, Font& font);

private:
    struct Cached;
    std::shared_ptr<const Image> ImageOf(const std::shared_ptr<const void>& sprite, const uint8_t* rgba, int w, int h);
    std::vector<std::pair<std::weak_ptr<const void>, std::shared_ptr<const Image>>> cache_;
};

}  // namespace engine
