#pragma once
#include <functional>
#include <string>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/render/Window.h"

namespace app {

// How the window loop runs. engine::RenderOptions (engine/render/Window.h) sets up the window
// itself and is passed to engine::InstallRender before RunWindowed.
struct WindowOptions {
    std::string screenshotPath;  // written from the last frame when the loop ends; "" = none
    long frames = 0;             // stop after this many frames; 0 = no limit
    double seconds = 0;          // stop after this much unscaled game time; 0 = no limit
    float fixedFrameTime = 0;    // > 0: every frame advances by this many seconds (reproducible
                                 // offscreen runs); 0 = real frame time
    int frameRateCap = 0;        // frames per second when the game sets no target and vsync is
                                 // off or refused; 0 = no cap
    // The browser build only: RunWindowed hands the loop to the page's frames and returns 0 at
    // once (the engine must outlive main); this runs with the exit code once the loop ends.
    std::function<void(int code)> finished;
};

// Runs the engine in the window opened by engine::InstallRender until the window is closed,
// the game quits, or a limit is reached. Real frame time drives each engine.Frame; the frame
// rate follows Application::targetFrameRate (or frameRateCap); F11 toggles fullscreen; focus loss
// and minimising broadcast application pause. Returns the process exit code.
int RunWindowed(engine::Engine& engine, const WindowOptions& options);

// The executable's window mode: opens the window (1280 x 720, vsync; SDL_VIDEODRIVER=offscreen
// gives a hidden one), then runs as above with the command line's limits and screenshot.
// No display: one error line suggesting --headless, and exit code 1.
int RunWindowed(engine::Engine& engine, const Options& options,
                std::function<void(int code)> finished = {});

}  // namespace app
