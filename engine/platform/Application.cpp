/*
 * Keeps the application switches in a service on the current engine. Getters go through Read,
 * which falls back to constant defaults and creates nothing, while setters go through Write, which
 * adds the service on demand. OpenURL checks a link first and only then looks for the handler
 * stored there.
 */
#include "engine/platform/Application.h"

#include <algorithm>
#include <cassert>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"

namespace engine {
namespace {

struct ApplicationState : EngineService {
    int targetFrameRate = -1;  // frames per second; -1 = unlimited
    bool quit = false;
    bool paused = false;
    std::function<bool(const std::string&)> urlHandler;
};

const ApplicationState kDefaults;

const ApplicationState& Read() {
    const ApplicationState* s = Engine::HasCurrent() ? Engine::Current().GetService<ApplicationState>() : nullptr;
    return s ? *s : kDefaults;
}

// Every setter comes through here, so this relies on AddService handing back a state that already
// exists; a fresh one would lose the other switches. The result is null without an engine when
// asserts are compiled out, hence the test in each setter.
ApplicationState* Write() {
    assert(Engine::HasCurrent() && "Application settings need an engine");
    return Engine::HasCurrent() ? &Engine::Current().AddService<ApplicationState>() : nullptr;
}

}  // namespace

int Application::targetFrameRate() { return Read().targetFrameRate; }
void Application::setTargetFrameRate(int fps) {
    if (auto* s = Write()) s->targetFrameRate = fps;
}
bool Application::quitRequested() { return Read().quit; }
bool Application::isPaused() { return Read().paused; }
void Application::SetPaused(bool p) {
    if (auto* s = Write()) s->paused = p;
}

void Application::Quit() {
    auto* s = Write();
    if (!s) return;
    // Only the first request is logged; repeated calls leave the flag set and stay quiet.
    if (!s->quit) Log::Info("Application quit requested");
    s->quit = true;
}

std::string Application::persistentDataPath() { return DataDir::Get(); }

bool Application::IsWebLink(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    // No control characters or spaces: the handler passes it to the desktop.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; });
}

bool Application::OpenURL(const std::string& url) {
    if (!IsWebLink(url)) {
        Log::Warning("Refused to open '" + url + "': only http and https links are opened");
        return false;
    }
    // A copy: the handler may replace itself.
    auto handler = Read().urlHandler;
    // A valid link without a handler is only logged, and the caller gets false.
    if (!handler) {
        Log::Info("Open link: " + url);
        return false;
    }
    return handler(url);
}

void Application::SetUrlHandler(std::function<bool(const std::string&)> handler) {
    if (auto* s = Write()) s->urlHandler = std::move(handler);
}

}  // namespace engine
