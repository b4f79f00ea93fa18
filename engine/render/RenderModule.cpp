/*
 * Sets up drawing for an engine: registers the types, starts the Renderer service, then connects
 * the effects, the UI and the per-frame hook to it. Screenshots go through the same service.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sources.h"

namespace engine {

void RegisterRenderTypes() { RunTypeRegistrars(kRenderTypes); }

bool InstallRender(Engine& engine, const RenderOptions& options) {
    RegisterRenderTypes();
    Renderer& r = engine.AddService<Renderer>();
    // A second install stops here, otherwise the sources and the hook would be added twice and
    // everything drawn double.
    if (r.started()) return true;
    std::string error;
    // The service stays added after a failure, which is why SaveScreenshot checks started() as
    // well as null.
    if (!r.Start(engine, options, error)) {
        Log::Error(error);
        return false;
    }
    // Layout and cameras use the drawable size from the first frame on (the UI lays out before rendering).
    Screen::SetSize(r.window().drawableWidth(), r.window().drawableHeight());
    Log::Info("renderer: " + r.window().glDescription() + " (" + r.window().videoDriver() + ")");
    Engine* e = &engine;
    r.AddSource([e](DrawList& list, Font&) { GatherEffects(*e, list); });
    // The closure shares ownership, so the UI source lives as long as the renderer's source list.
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
    // Draws without presenting, so the window does not change.
    if (!r->options().drawEveryFrame) r->RenderFrame(false);
    if (!r->SaveScreenshot(path, error)) {
        Log::Error(error);
        return false;
    }
    return true;
}

}  // namespace engine
