#include "engine/platform/Screen.h"

#include <cassert>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// One engine's screen; a fresh engine starts from these defaults.
struct ScreenState : EngineService {
    int width = 1280;         // pixels, >= 1
    int height = 720;         // pixels, >= 1
    float dpi = 96.0f;        // dots per inch
    bool neverSleep = false;  // the display stays awake while the game runs
};

const ScreenState kDefaults;

const ScreenState& Read() {
    const ScreenState* s = Engine::HasCurrent() ? Engine::Current().GetService<ScreenState>() : nullptr;
    return s ? *s : kDefaults;
}

ScreenState* Write() {
    assert(Engine::HasCurrent() && "Screen settings need an engine");
    return Engine::HasCurrent() ? &Engine::Current().AddService<ScreenState>() : nullptr;
}

}  // namespace

int Screen::width() { return Read().width; }
int Screen::height() { return Read().height; }
float Screen::dpi() { return Read().dpi; }
bool Screen::sleepTimeoutNever() { return Read().neverSleep; }

void Screen::SetSize(int w, int h) {
    if (auto* s = Write()) {
        s->width = w > 0 ? w : 1;
        s->height = h > 0 ? h : 1;
    }
}
void Screen::SetDpi(float d) {
    if (auto* s = Write()) s->dpi = d;
}
void Screen::setSleepTimeoutNever(bool v) {
    if (auto* s = Write()) s->neverSleep = v;
}

}  // namespace engine
