/*
 * Enabling lists these settings in the current engine's RenderWorld; disabling takes them out.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderWorld.h"

namespace engine {

void RenderSettings::OnEnable() { RenderWorld::Of().Add(this); }
void RenderSettings::OnDisable() { RenderWorld::Of().Remove(this); }

}  // namespace engine
