#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // Keys of YAML assets whose load has begun and not yet succeeded at the outermost level:
    // an asset is cached before its fields are read, so assets may name each other in a cycle
    // (two AI states whose transitions lead to each other); a failure uncaches what it began.
    std::vector<std::string> loading;

    ~ContentState() override { Release(assets); }
    // Lets go of assets, breaking any cycles among them first.
    static void Release(std::map<std::string, std::shared_ptr<Asset>>& list) {
        for (auto& [key, asset] : list)
            if (asset) asset->ReleaseAssetLinks();
        list.clear();
    }

    static ContentState& Of(Engine& engine) { return engine.AddService<ContentState>(); }
    // The current engine's; null with no engine (reads then use the installed content, uncached).
    static ContentState* Current() { return Engine::HasCurrent() ? &Of(Engine::Current()) : nullptr; }
};

}  // namespace engine
