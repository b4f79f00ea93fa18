/*
 * Keeps the settings component listed in RenderWorld while it is enabled and registers its fields
 * and the fog mode names. RenderWorld::settings() picks the first living entry, so a second
 * enabled component has no effect until the first is disabled or destroyed. Disabling and enabling
 * the first again moves it behind the second.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void RenderSettings::OnEnable() { RenderWorld::Of().Add(this); }
void RenderSettings::OnDisable() { RenderWorld::Of().Remove(this); }

namespace {
const TypeRegistrar registrar(kRenderTypes, "RenderSettings", [](TypeRegistry& r) {
    // Pairs each FogMode value with its designer name; a mode added to the enum needs its own
    // entry here.
    r.Enum<FogMode>("FogMode", {{"Linear", int(FogMode::Linear)},
                                  {"Exponential", int(FogMode::Exponential)},
                                  {"ExponentialSquared", int(FogMode::ExponentialSquared)}});
    r.Component<RenderSettings>("RenderSettings")
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("shadowDistance", &RenderSettings::shadowDistance);
});
}  // namespace

}  // namespace engine
