// quorvalin: play in a window, or headless for tests and bots.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Autoplay.h"
#include "app/GraphicsPreferences.h"
#include "app/Headless.h"
#include "app/Modules.h"
#include "app/Options.h"
#include "app/Windowed.h"
#include "engine/content/Content.h"
#include "engine/content/Dump.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/DataDirLock.h"
#include "engine/platform/Prefs.h"
#include "engine/render/RenderModule.h"

namespace {

// Hands back the code it was given, so a check in main can report and leave in one statement. main
// uses 2 for arguments, folders or scripts it cannot use, and 1 when the preferences do not open.
int Fail(const std::string& line, int code) {
    std::fprintf(stderr, "quorvalin: %s\n", line.c_str());
    return code;
}

std::filesystem::path DefaultContent(const char* argv0) {
#ifdef __EMSCRIPTEN__
    (void)argv0;
    return "/content";  // the page's preloaded package
#endif
    // Next to an installed binary first, then the source tree it was built from.
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec)
        for (auto p : {exe.parent_path() / "content", exe.parent_path() / "../share/quorvalin/content"})
            if (std::filesystem::is_directory(p / "scenes")) return p;
    (void)argv0;
    return QV_CONTENT_DIR;
}

}  // namespace

// What a run keeps alive until its end; on the heap, so the browser's loop can outlive main.
struct Session {
    app::Options opt;
    // Before the engine so it is released after it: the engine's teardown still writes the
    // preferences and saves, and a second instance must not start on them until that is done.
    engine::DataDirLock dataLock;
    // The content root, the data directory, the preferences and the generator set below are its own.
    engine::Engine engine;
    std::optional<app::Autoplay> autoplay;  // after the engine, so it goes first
};

int main(int argc, char** argv) {
    auto session = std::make_unique<Session>();
    app::Options& opt = session->opt;
    std::string error;
    int code = 0;
    if (!app::ParseOptions(argc, argv, opt, error, code)) return error.empty() ? code : Fail(error, code);

    engine::DataDirLock& dataLock = session->dataLock;
    engine::Engine& engine = session->engine;

    std::filesystem::path content = opt.contentDir.empty() ? DefaultContent(argv[0]) : std::filesystem::path(opt.contentDir);
    if (!std::filesystem::is_directory(content / "scenes"))
        return Fail("no content folder with scenes/ at '" + content.string() + "' (use --content DIR)", 2);
    engine::Content::SetRoot(content);
    if (!engine::Content::SceneExists(opt.scene))
        return Fail("no scene named '" + opt.scene + "' in " + (content / "scenes").string(), 2);

    if (!opt.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opt.dataDir, ec);
        if (ec) return Fail("cannot use the data directory '" + opt.dataDir + "': " + ec.message(), 2);
        engine::DataDir::Set(opt.dataDir);
    }
    // One instance per data directory: a second one would race the first's saves.
    if (!dataLock.Acquire(engine::DataDir::Get(), error)) return Fail(error, 1);
    if (!engine::Prefs::Open(engine::DataDir::File("prefs.db")))
        return Fail("cannot open the preferences in " + engine::DataDir::Get(), 1);
    for (auto& [k, v] : opt.prefs) engine::Prefs::SetInt(k, v);

    engine::Random::Seed(opt.seed ? *opt.seed : static_cast<unsigned long long>(std::time(nullptr)));
    app::RegisterAllTypes();

    // A bad script line is rejected before anything runs.
    std::optional<engine::InputScript> script;
    if (!opt.inputScript.empty()) {
        auto parsed = engine::InputScript::ParseFile(opt.inputScript);
        if (!parsed.ok()) return Fail(parsed.error->message(), 2);
        script = std::move(parsed.script);
    }

    app::InstallServices(engine, opt.headless, opt.audio);
    if (script) engine::PlayInputScript(engine, std::move(*script));
    if (!opt.recordFile.empty()) {
        std::string err;
        if (!engine::RecordInput(engine, opt.recordFile, &err)) return Fail("cannot record to '" + opt.recordFile + "': " + err, 2);
    }
    std::optional<app::Autoplay>& autoplay = session->autoplay;
    if (opt.autoplay) autoplay.emplace(engine, opt.autoplayLevels);
    engine::SceneManager::LoadScene(opt.scene);

    // The end of a run, after the last frame: the bot's verdict, the dump. The browser's loop
    // calls it from its last animation frame (RunWindowed does not return there).
    auto finish = [&opt, &engine, &autoplay](int result) {
        if (!opt.recordFile.empty()) engine::StopRecordingInput(engine);
        if (autoplay && result == 0) result = autoplay->exitCode();
        if (!opt.dumpFile.empty() && !engine::WriteDump(engine, opt.dumpFile) && result == 0) result = 1;
        return result;
    };

    int result = 0;
    if (!opt.headless) {
#ifdef __EMSCRIPTEN__
        // The page's frames run the loop after main returns: the session stays for the page's life.
        result = app::RunWindowed(engine, opt, [finish](int code) {
            engine::Log::Info("run finished with exit code " + std::to_string(finish(code)));
        });
        if (result != 0) return finish(result);  // no window: the loop never started
        session.release();
        return 0;
#else
        result = app::RunWindowed(engine, opt);
#endif
    } else if (!opt.screenshot.empty()) {
        // Headless with a picture: an offscreen surface that draws only the last frame.
        engine::RenderOptions ro;
        ro.offscreen = true;
        ro.drawEveryFrame = false;
        if (!engine::InstallRender(engine, ro)) return 1;
        app::InstallGraphicsPreferences(engine);
        result = app::RunHeadless(engine, opt);
        if (result == 0 && !engine::SaveScreenshot(engine, opt.screenshot)) result = 1;
    } else {
        result = app::RunHeadless(engine, opt);
    }
    return finish(result);
}
