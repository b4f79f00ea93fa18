#include "engine/platform/DataDir.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::string& Dir() {
    static std::string d;
    return d;
}
}  // namespace

void DataDir::Set(const std::string& dir) { Dir() = dir; }

const std::string& DataDir::Get() {
    std::string& d = Dir();
    if (d.empty()) {
        if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
            d = std::string(x) + "/quorvalin";
        else if (const char* h = std::getenv("HOME"); h && *h)
            d = std::string(h) + "/.local/share/quorvalin";
        else
            d = "./quorvalin-data";
    }
    std::error_code ec;
    std::filesystem::create_directories(d, ec);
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
