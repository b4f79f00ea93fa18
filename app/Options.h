#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

constexpr double kMaxSeconds = 1e6;  // --seconds upper bound (11.6 days of game time)

// What the command line asked for.
struct Options {
    bool headless = false;
    bool audio = false;  // headless: mix through SDL's audio device, in step with the frames
    std::string scene = "Splash";             // first scene
    std::optional<long> frames;               // stop after N frames
    std::optional<double> seconds;            // or after S seconds of unscaled time
    std::optional<unsigned long long> seed;   // fixes the random generator
    std::string dataDir;                      // preferences and save file
    std::vector<std::pair<std::string, int>> prefs;  // --set-pref KEY=INT, in order
    std::string inputScript;                  // --input FILE
    std::string recordFile;                   // --record FILE
    bool autoplay = false;
    int autoplayLevels = 0;                   // the bot quits after completing this many; 0 = never
    std::string contentDir;                   // "" = the installed content
    std::string dumpFile;
    std::string screenshot;
};

// Parses argv. On a bad option: returns false and sets error to one line; help sets exitCode 0.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error, int& exitCode);

}  // namespace app
