#pragma once

namespace engine {
class Engine;
}

namespace app {

// The player's graphics settings (shadows, render scale, fullscreen) applied to the renderer and
// its window before each frame is drawn: shadows and the scale follow the stored values every frame, the window changes
// only when the stored fullscreen value does (so F11, which stores its own toggle, stays in step).
// Does nothing without a renderer.
void InstallGraphicsPreferences(engine::Engine& engine);

// F11 in the window loop: toggles fullscreen and stores the new state as the player's setting.
void ToggleFullscreen(engine::Engine& engine);

}  // namespace app
