/*
 * Registers a light with the RenderWorld while it is enabled.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderWorld.h"

namespace engine {

void Light::OnEnable() { RenderWorld::Of().Add(this); }
void Light::OnDisable() { RenderWorld::Of().Remove(this); }

}  // namespace engine
