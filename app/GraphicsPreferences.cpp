/*
 * Copies the stored graphics settings into the renderer and its window. One closure runs at
 * install and again as a per-frame hook, while ToggleFullscreen goes the other way, changing the
 * window first and then storing the result.
 */
#include "app/GraphicsPreferences.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/Settings.h"

namespace app {

namespace {
constexpr int kApplyOrder = 45;  // after the input is sampled, long before the render phase
}

void InstallGraphicsPreferences(engine::Engine& engine) {
    engine::Renderer* renderer = engine.GetService<engine::Renderer>();
    if (!renderer || !renderer->started()) return;
    // Shared because the hook holds a copy of the closure; -1 equals neither 0 nor 1, so the first
    // call goes on to check the window.
    auto applied = std::make_shared<int>(-1);  // the fullscreen value last applied to the window
    auto apply = [renderer, applied] {
        renderer->SetShadows(game::Settings::Get(game::PrefKeys::Shadows) != 0);
        renderer->SetRenderScale(float(game::Settings::Get(game::PrefKeys::RenderScale)) / 100.0f);
        const int fullscreen = game::Settings::Get(game::PrefKeys::Fullscreen);
        if (fullscreen == *applied) return;
        *applied = fullscreen;
        // After F11 the stored value is new but the window already matches, so it is not switched
        // twice.
        if (!renderer->options().offscreen && renderer->window().fullscreen() != (fullscreen != 0))
            renderer->window().SetFullscreen(fullscreen != 0);
    };
    apply();
    engine.AddHook(engine::FramePhase::Input, apply, kApplyOrder);
}

void ToggleFullscreen(engine::Engine& engine) {
    engine::Renderer* renderer = engine.GetService<engine::Renderer>();
    if (!renderer || !renderer->started()) return;
    const bool on = !renderer->window().fullscreen();
    renderer->window().SetFullscreen(on);
    game::Settings::Set(game::PrefKeys::Fullscreen, on ? 1 : 0);
}

}  // namespace app
