/*
 * Declares the command line with CLI11, parses it, then applies the checks the library's
 * validators don't cover. Plain options are written straight into the result, while those that
 * must tell "not given" from a value go through locals and are copied afterwards. Each failure
 * sets an error line and exit code 2, so the result may be partly filled when false is returned.
 */
#include "app/Options.h"

#include <cmath>
#include <filesystem>

#include <CLI/CLI.hpp>

namespace app {

bool ParseOptions(int argc, char** argv, Options& o, std::string& error, int& exitCode) {
    CLI::App cli{"Quorvalin: a hero, a city, missions."};
    // Copied into the options only if the flag was present, so --seed 0 fixes the seed while no
    // --seed leaves it unset.
    long frames = 0;
    double seconds = 0;
    unsigned long long seed = 0;
    int levels = 0;
    std::vector<std::string> prefs;
    cli.add_flag("--headless", o.headless, "no window; fixed 1/60 s frames");
    cli.add_flag("--audio", o.audio,
                 "headless: play through SDL's audio device, the mix in step with the frames "
                 "(record with SDL_AUDIODRIVER=disk)");
    cli.add_option("--scene", o.scene, "start in this scene instead of the splash");
    auto* fr = cli.add_option("--frames", frames, "stop after N frames")->check(CLI::PositiveNumber);
    auto* sec = cli.add_option("--seconds", seconds, "stop after S seconds of unscaled time")->check(CLI::PositiveNumber);
    // Giving both limits is a parse error, so at most one of them is set.
    fr->excludes(sec);
    auto* sd = cli.add_option("--seed", seed, "fix the random generator");
    cli.add_option("--data-dir", o.dataDir, "preferences and save file location");
    cli.add_option("--set-pref", prefs, "store a preference KEY=INT before the first frame");
    cli.add_option("--input", o.inputScript, "scripted input file")->check(CLI::ExistingFile);
    cli.add_option("--record", o.recordFile, "record this run's input for replay");
    cli.add_flag("--autoplay", o.autoplay, "a bot plays the running mission");
    auto* lv = cli.add_option("--autoplay-levels", levels, "the bot quits after completing N levels")->check(CLI::PositiveNumber);
    cli.add_option("--content", o.contentDir, "content folder")->check(CLI::ExistingDirectory);
    cli.add_option("--dump", o.dumpFile, "at the end, write every loaded scene's objects as YAML");
    cli.add_option("--screenshot", o.screenshot, "render and save the last frame (PNG)");
    // The last of a repeated option wins, so wrappers (scripts/run) can be overridden.
    for (CLI::Option* opt : cli.get_options())
        if (opt->get_expected_max() == 1 && opt->get_name() != "--set-pref")
            opt->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp is itself a ParseError, so it must be caught first. exit() prints the help
        // and returns 0; error stays empty, which tells main to return the code without a message.
        exitCode = cli.exit(e);
        return false;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        // Keeps the message to the single line the caller expects.
        if (auto nl = what.find('\n'); nl != std::string::npos) what = what.substr(0, nl);
        error = what;
        exitCode = 2;
        return false;
    }
    if (*fr) o.frames = frames;
    if (*sec) {
        // The check above lets nan through, and 1e17 s overflows the frame count.
        if (!(std::isfinite(seconds) && seconds > 0 && seconds <= kMaxSeconds)) {
            error = "--seconds: '" + sec->results().back() + "' is not a number of seconds in 0..1000000";
            exitCode = 2;
            return false;
        }
        // At the upper bound FrameLimit gives 60,000,000 frames, which fits even a 32-bit long.
        o.seconds = seconds;
    }
    if (*sd) o.seed = seed;
    if (*lv) {
        o.autoplay = true;  // asking for a level count asks for the bot
        o.autoplayLevels = levels;
    }
    for (auto& p : prefs) {
        auto eq = p.find('=');
        // Splits at the first '=' and refuses an empty key: "=5" fails here, while "a=b=1" becomes
        // key "a" with value "b=1" and fails the integer test below.
        if (eq == std::string::npos || eq == 0) {
            error = "--set-pref expects KEY=INT, got '" + p + "'";
            exitCode = 2;
            return false;
        }
        std::string key = p.substr(0, eq), val = p.substr(eq + 1);
        char* end = nullptr;
        long v = std::strtol(val.c_str(), &end, 10);
        // "KEY=" needs its own test, since strtol would give 0 with end on the terminator; for
        // "12x" end stops at the x, so it is refused.
        if (val.empty() || *end || v < INT32_MIN || v > INT32_MAX) {
            error = "--set-pref " + key + ": '" + val + "' is not an integer";
            exitCode = 2;
            return false;
        }
        o.prefs.emplace_back(key, int(v));
    }
    if (!o.dumpFile.empty()) {
        // The dump is renamed over its file: only a regular file (or a new path) may be replaced.
        std::error_code ec;
        // The error_code overload doesn't throw; a path that does not exist yet reports as not
        // existing and is accepted.
        auto st = std::filesystem::status(o.dumpFile, ec);
        if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
            error = "--dump: '" + o.dumpFile + "' is not a regular file";
            exitCode = 2;
            return false;
        }
    }
    if (!o.screenshot.empty() && o.screenshot.size() < 5) {
        error = "--screenshot expects a .png file name";
        exitCode = 2;
        return false;
    }
    return true;
}

}  // namespace app
