/*
 * Keeps RenderWorld's set of lights in step with which Light components are enabled, and describes
 * the component's four editable fields to the type registry.
 */
#include "engine/render/Light.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWorld.h"

namespace engine {

// Passes a raw pointer, which OnDisable must withdraw.
void Light::OnEnable() { RenderWorld::Of().Add(this); }
void Light::OnDisable() { RenderWorld::Of().Remove(this); }

namespace {
const TypeRegistrar registrar(kRenderTypes, "Light", [](TypeRegistry& r) {
    r.Component<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength);
});
}  // namespace

}  // namespace engine
