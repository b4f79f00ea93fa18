/*
 * Enabling lists the component in the current engine's RenderWorld; disabling takes it out.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderWorld.h"

namespace engine {

void MeshRenderer::OnEnable() { RenderWorld::Of().Add(this); }
void MeshRenderer::OnDisable() { RenderWorld::Of().Remove(this); }

}  // namespace engine
