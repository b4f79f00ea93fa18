#pragma once
// The draw sources InstallRender adds after the scene gather: each reads another engine module's
// components and appends to the frame's draw list.
#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"

namespace engine {

class Font;

// Line renderers as flat ribbons and particle systems as quads (camera-facing or by rotation).
void GatherEffects(Engine& engine, DrawList& out);

}  // namespace engine
