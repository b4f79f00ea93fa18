/*
 * Lists the volume in the current engine's RenderWorld while it is enabled. Enabling a volume
 * again after disabling it puts it at the end of that list, and so last in the blending order.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void PostProcessVolume::OnEnable() { RenderWorld::Of().Add(this); }
void PostProcessVolume::OnDisable() { RenderWorld::Of().Remove(this); }

namespace {
const TypeRegistrar registrar(kRenderTypes, "PostProcessVolume", [](TypeRegistry& r) {
    r.Component<PostProcessVolume>("PostProcessVolume")
        .Field("profile", &PostProcessVolume::profile)
        .Field("weight", &PostProcessVolume::weight);
});
}  // namespace

}  // namespace engine
