#pragma once
#include <functional>
#include <string>

namespace engine {

// The current engine's process-level switches: frame-rate target, quit request, pause state,
// opening links. A fresh engine starts unlimited, not quitting, not paused, with no link handler.
// With no engine the reads give those defaults and the setters assert.
class Application {
public:
    static int targetFrameRate();  // frames per second; -1 = unlimited
    static void setTargetFrameRate(int fps);
    static void Quit();
    static bool quitRequested();
    static bool isPaused();
    static void SetPaused(bool p);
    static bool isFocused() { return !isPaused(); }
    static std::string persistentDataPath();  // the data directory

    // Opens an http or https link through the platform handler (set by the window layer).
    // Anything else is refused with one warning. Returns whether a handler accepted it.
    static bool OpenURL(const std::string& url);
    static void SetUrlHandler(std::function<bool(const std::string&)> handler);
    static bool IsWebLink(const std::string& url);
};

}  // namespace engine
