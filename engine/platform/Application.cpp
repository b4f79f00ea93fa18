#include "engine/platform/Application.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"

namespace engine {
namespace {
std::function<bool(const std::string&)>& Handler() {
    static std::function<bool(const std::string&)> h;
    return h;
}
}  // namespace

void Application::Quit() {
    if (!quit_) Log::Info("Application quit requested");
    quit_ = true;
}

const std::string& Application::persistentDataPath() { return DataDir::Get(); }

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
    if (!Handler()) {
        Log::Info("Open link: " + url);
        return false;
    }
    return Handler()(url);
}

void Application::SetUrlHandler(std::function<bool(const std::string&)> handler) { Handler() = std::move(handler); }

}  // namespace engine
