#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/content/Yaml.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"

namespace engine {

// One engine's content: the folder its files come from and what has been read from there. A
// fresh engine reads the installed content and has read nothing yet.
struct ContentState : EngineService {
    std::filesystem::path root = QV_CONTENT_DIR;
    std::map<std::string, std::shared_ptr<Asset>> assets;  // by "kind:path"
    std::map<std::string, yaml::Node> prefabs;             // parsed prefab files by file path

    static ContentState& Of(Engine& engine) { return engine.AddService<ContentState>(); }
    // The current engine's; null with no engine (reads then use the installed content, uncached).
    static ContentState* Current() { return Engine::HasCurrent() ? &Of(Engine::Current()) : nullptr; }
};

}  // namespace engine
