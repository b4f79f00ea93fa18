/*
 * Turns the run limits into a frame count and steps the engine that many times with no pacing,
 * stopping early on a scene error or a quit request.
 */
#include "app/Headless.h"

#include <cmath>

#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace app {

long FrameLimit(const Options& o) {
    if (o.frames) return *o.frames;
    // Rounds up, so 0.51 s (30.6) runs 31 frames; the 1e-9 stops rounding error from adding one.
    if (o.seconds) return long(std::ceil(*o.seconds * 60.0 - 1e-9));
    return 60 * 60;
}

int RunHeadless(engine::Engine& engine, const Options& o) {
    const long limit = FrameLimit(o);
    for (long i = 0; i < limit; ++i) {
        engine.Frame(1.0f / 60.0f);
        if (!engine::SceneManager::lastError().empty()) return 1;  // already logged with its location
        if (engine::Application::quitRequested()) break;
    }
    return 0;
}

}  // namespace app
