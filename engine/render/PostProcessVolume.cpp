/*
 * Enabling lists the volume in the current engine's RenderWorld; disabling takes it out.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/render/RenderWorld.h"

namespace engine {

void PostProcessVolume::OnEnable() { RenderWorld::Of().Add(this); }
void PostProcessVolume::OnDisable() { RenderWorld::Of().Remove(this); }

}  // namespace engine
