#pragma once
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/render/Window.h"

namespace engine {

// Registers MeshFilter, MeshRenderer, SkinnedMeshRenderer, Light, RenderSettings,
// PostProcessVolume and the PostProcessProfile asset with their designer fields. Idempotent.
void RegisterRenderTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kRenderTypes = "Render";

// Opens the window (or the offscreen surface), makes the GL renderer this engine's Renderer
// service and draws every frame in FramePhase::Render: the scene, effects, the UI and the
// screen-transition cover. False and one error line when no GL context can be made (no display,
// no driver); the engine then runs on without drawing.
bool InstallRender(Engine& engine, const RenderOptions& options);

// Writes the last rendered frame as PNG (with drawEveryFrame off: draws the current state first);
// false and one error line when there is no renderer or the file cannot be written.
bool SaveScreenshot(Engine& engine, const std::string& path);

}  // namespace engine
