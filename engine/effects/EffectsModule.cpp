/*
 * Makes the effect types known to the type registry by name, and asks EffectsWorld for the world
 * of a given engine. Registrations chain Field calls that pair a string with a member pointer,
 * while enums list names with numbers. Gradient and Material come before the particle and line
 * components, which both have fields for them. Registering takes no engine and installing takes
 * one; neither function calls the other.
 */
#include "engine/effects/EffectsModule.h"

#include "engine/core/Reflection.h"
#include "engine/effects/EffectsWorld.h"
#include "engine/effects/Gradient.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/Material.h"
#include "engine/effects/ParticleSystem.h"

namespace engine {

void RegisterEffectsTypes() {
    auto& r = TypeRegistry::Get();
    // Core types go in first, so they are present before the effect types are added.
    RegisterCoreTypes();

    // These pairs are written by hand, here and for the enums below, so a new or renumbered
    // enumerator has to be repeated in its list.
    r.Enum<GradientMode>("GradientMode", {{"Blend", 0}, {"Fixed", 1}});
    // The registered name is a string apart from the member pointer: renaming the member in C++
    // leaves that name as it was.
    r.Record<GradientColorKey>("GradientColorKey").Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
    r.Record<GradientAlphaKey>("GradientAlphaKey").Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
    // Colour and alpha have separate key lists, each key with its own time, so a gradient can hold
    // two colour keys and three alpha keys.
    r.Record<Gradient>("Gradient")
        .Field("colorKeys", &Gradient::colorKeys)
        .Field("alphaKeys", &Gradient::alphaKeys)
        .Field("mode", &Gradient::mode);

    r.Record<MaterialFloat>("MaterialFloat").Field("name", &MaterialFloat::name).Field("value", &MaterialFloat::value);
    r.Asset<Material>("Material")
        .Field("color", &Material::color)
        .Field("texture", &Material::texture)
        .Field("emission", &Material::emission)
        .Field("transparent", &Material::transparent)
        .Field("additive", &Material::additive)
        .Field("floats", &Material::floats);

    r.Enum<ParticleSimulationSpace>("ParticleSimulationSpace", {{"Local", 0}, {"World", 1}});
    r.Enum<ParticleShape>("ParticleShape",
                          {{"Point", 0}, {"Sphere", 1}, {"Hemisphere", 2}, {"Cone", 3}, {"Box", 4}, {"Circle", 5}});
    r.Enum<ParticleAlignment>("ParticleAlignment", {{"View", 0}, {"World", 1}});
    // Every field is registered whatever the others hold: shapeRadius, shapeAngle and shapeBox are
    // there for each shape. The spelled-out std::function types fix the argument lists, which a
    // template could not deduce from a bare lambda. The lambdas capture nothing and act on the
    // system passed in, so they hold no reference to a particular one.
    r.Component<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startSizeMax", &ParticleSystem::startSizeMax)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeBox", &ParticleSystem::shapeBox)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("colorGradient", &ParticleSystem::colorGradient)
        .Field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
        .Field("material", &ParticleSystem::material)
        .Field("renderAlignment", &ParticleSystem::renderAlignment)
        .Call("Play", std::function<void(ParticleSystem&)>([](ParticleSystem& p) { p.Play(); }))
        .Call("Stop", std::function<void(ParticleSystem&)>([](ParticleSystem& p) { p.Stop(); }))
        .Call("Pause", std::function<void(ParticleSystem&)>([](ParticleSystem& p) { p.Pause(); }))
        .Call("Clear", std::function<void(ParticleSystem&)>([](ParticleSystem& p) { p.Clear(); }))
        .Call("Emit", std::function<void(ParticleSystem&, int)>([](ParticleSystem& p, int n) { p.Emit(n); }));

    r.Enum<LineTextureMode>("LineTextureMode",
                            {{"Stretch", 0}, {"Tile", 1}, {"DistributePerSegment", 2}, {"RepeatPerSegment", 3}});
    r.Enum<LineAlignment>("LineAlignment", {{"View", 0}, {"TransformZ", 1}});
    r.Enum<ShadowCastingMode>("ShadowCastingMode", {{"Off", 0}, {"On", 1}, {"TwoSided", 2}, {"ShadowsOnly", 3}});
    // Registers fields only, so unlike ParticleSystem this entry offers no methods to call by
    // name.
    r.Component<LineRenderer>("LineRenderer")
        .Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("colorGradient", &LineRenderer::colorGradient)
        .Field("material", &LineRenderer::material)
        .Field("loop", &LineRenderer::loop)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("textureMode", &LineRenderer::textureMode)
        .Field("alignment", &LineRenderer::alignment)
        .Field("shadowCastingMode", &LineRenderer::shadowCastingMode)
        .Field("receiveShadows", &LineRenderer::receiveShadows)
        .Field("numCornerVertices", &LineRenderer::numCornerVertices)
        .Field("numCapVertices", &LineRenderer::numCapVertices);
}

// Keeps nothing from the call; it is made for its effect on the engine passed in.
void InstallEffects(Engine& engine) { EffectsWorld::Of(engine); }

}  // namespace engine
