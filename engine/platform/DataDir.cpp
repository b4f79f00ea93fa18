/*
 * Resolves the data directory and builds file paths inside it. A non-empty directory set on the
 * current engine wins; otherwise the platform and environment decide. The result is not cached, so
 * each Get picks the directory again and creates what is missing.
 */
#include "engine/platform/DataDir.h"

#include <cassert>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct DataDirState : EngineService {
    std::string dir;  // "" = the default
};

// A variable set to empty text counts as unset: with XDG_DATA_HOME empty and HOME=/home/u the
// result is /home/u/.local/share/quorvalin.
std::string Default() {
#ifdef __EMSCRIPTEN__
    return "/data";  // the page mounts the browser's storage (IndexedDB) there before main
#endif
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/quorvalin";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/quorvalin";
    return "./quorvalin-data";
}

}  // namespace

void DataDir::Set(const std::string& dir) {
    assert(Engine::HasCurrent() && "DataDir::Set needs an engine");
    if (Engine::HasCurrent()) Engine::Current().AddService<DataDirState>().dir = dir;
}

std::string DataDir::Get() {
    const DataDirState* s = Engine::HasCurrent() ? Engine::Current().GetService<DataDirState>() : nullptr;
    std::string d = s && !s->dir.empty() ? s->dir : Default();
    std::error_code ec;
    std::filesystem::create_directories(d, ec);
    // A failure is logged but the path is still returned, so callers meet the problem when they
    // open a file there.
    if (ec) Log::Error("Could not create the data directory '" + d + "': " + ec.message());
    return d;
}

std::string DataDir::File(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        Log::Error("'" + name + "' is not a plain file name");
        return Get() + "/invalid";
    }
    return Get() + "/" + name;
}

}  // namespace engine
