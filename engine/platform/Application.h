#pragma once
#include <functional>
#include <string>

namespace engine {

// Process-level switches: frame-rate target, quit request, pause state, opening links.
class Application {
public:
    static int targetFrameRate() { return targetFrameRate_; }  // frames per second; -1 = unlimited
    static void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static void Quit();
    static bool quitRequested() { return quit_; }
    static void ResetQuit() { quit_ = false; }
    static bool isPaused() { return paused_; }
    static void SetPaused(bool p) { paused_ = p; }
    static bool isFocused() { return !paused_; }
    static const std::string& persistentDataPath();  // the data directory

    // Opens an http or https link through the platform handler (set by the window layer).
    // Anything else is refused with one warning. Returns whether a handler accepted it.
    static bool OpenURL(const std::string& url);
    static void SetUrlHandler(std::function<bool(const std::string&)> handler);
    static bool IsWebLink(const std::string& url);

private:
    static inline int targetFrameRate_ = -1;
    static inline bool quit_ = false;
    static inline bool paused_ = false;
};

}  // namespace engine
