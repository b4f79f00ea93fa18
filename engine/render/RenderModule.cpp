#include "engine/render/RenderModule.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Screen.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sources.h"

namespace engine {

void RegisterRenderTypes() {
    auto& reg = TypeRegistry::Get();
    reg.Enum<PrimitiveType>("PrimitiveType", {{"Box", int(PrimitiveType::Box)},
                                              {"Sphere", int(PrimitiveType::Sphere)},
                                              {"Capsule", int(PrimitiveType::Capsule)},
                                              {"Cylinder", int(PrimitiveType::Cylinder)},
                                              {"Plane", int(PrimitiveType::Plane)},
                                              {"Quad", int(PrimitiveType::Quad)}});
    reg.Enum<FogMode>("FogMode", {{"Linear", int(FogMode::Linear)},
                                  {"Exponential", int(FogMode::Exponential)},
                                  {"ExponentialSquared", int(FogMode::ExponentialSquared)}});
    reg.Component<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh);
    reg.Component<MeshRenderer>("MeshRenderer")
        .Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
    reg.Component<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength);
    reg.Component<RenderSettings>("RenderSettings")
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("shadowDistance", &RenderSettings::shadowDistance);
    reg.Asset<PostProcessProfile>("PostProcessProfile")
        .Field("tint", &PostProcessProfile::tint)
        .Field("saturation", &PostProcessProfile::saturation)
        .Field("vignette", &PostProcessProfile::vignette);
    reg.Component<PostProcessVolume>("PostProcessVolume")
        .Field("profile", &PostProcessVolume::profile)
        .Field("weight", &PostProcessVolume::weight);

    // Skinned bodies: the mesh and bones are set by the model that builds them.
    reg.Component<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Field("material", &SkinnedMeshRenderer::material)
        .Field("castShadows", &SkinnedMeshRenderer::castShadows)
        .Field("receiveShadows", &SkinnedMeshRenderer::receiveShadows);
}

bool InstallRender(Engine& engine, const RenderOptions& options) {
    RegisterRenderTypes();
    Renderer& r = engine.AddService<Renderer>();
    if (r.started()) return true;
    std::string error;
    if (!r.Start(engine, options, error)) {
        Log::Error(error);
        return false;
    }
    // Layout and cameras use the drawable size from the first frame on (the UI lays out before rendering).
    Screen::SetSize(r.window().drawableWidth(), r.window().drawableHeight());
    Log::Info("renderer: " + r.window().glDescription() + " (" + r.window().videoDriver() + ")");
    Engine* e = &engine;
    r.AddSource([e](DrawList& list, Font&) { GatherEffects(*e, list); });
    auto ui = std::make_shared<UISource>();
    r.AddSource([ui](DrawList& list, Font& font) { ui->Gather(list, font); });
    Renderer* rp = &r;
    if (options.drawEveryFrame) engine.AddHook(FramePhase::Render, [rp] { rp->RenderFrame(); });
    return true;
}

bool SaveScreenshot(Engine& engine, const std::string& path) {
    Renderer* r = engine.GetService<Renderer>();
    std::string error;
    if (!r || !r->started()) {
        Log::Error("cannot write " + path + ": no renderer is installed");
        return false;
    }
    if (!r->options().drawEveryFrame) r->RenderFrame(false);
    if (!r->SaveScreenshot(path, error)) {
        Log::Error(error);
        return false;
    }
    return true;
}

}  // namespace engine
