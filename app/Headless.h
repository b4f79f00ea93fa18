#pragma once
#include "app/Options.h"
#include "engine/core/Engine.h"

namespace app {

// Fixed 1/60 s frames until the frame or time limit, a quit request, or a scene load error.
// Returns the process exit code.
int RunHeadless(engine::Engine& engine, const Options& options);

// The frame count a limit means (headless: seconds x 60); the default run is 60 s.
long FrameLimit(const Options& options);

}  // namespace app
