/*
 * Keeps the component listed in the current engine's RenderWorld for as long as it is enabled, so
 * that a frame can find it, and registers its material and shadow flags as designer fields.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void MeshRenderer::OnEnable() { RenderWorld::Of().Add(this); }
void MeshRenderer::OnDisable() { RenderWorld::Of().Remove(this); }

namespace {
const TypeRegistrar registrar(kRenderTypes, "MeshRenderer", [](TypeRegistry& r) {
    r.Component<MeshRenderer>("MeshRenderer")
        .Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
});
}  // namespace

}  // namespace engine
