#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/LoadError.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace engine {

// Designer data: scenes (content/scenes/<Name>.yaml), prefabs (content/prefabs/<name>.yaml),
// assets (content/assets/**.yaml with a type: key), sprites (.png under content/sprites),
// sounds (.wav under content/audio). Asset references name a path without extension.
class Content {
public:
    static void SetRoot(const std::filesystem::path& dir);
    static const std::filesystem::path& root();

    static std::vector<std::string> SceneNames();  // file stems of content/scenes, sorted
    static bool SceneExists(const std::string& name);  // only known scene files; never a path

    // Builds and activates a scene from its file. Throws LoadError; nothing is left behind on error.
    static Scene* LoadScene(Engine& engine, const std::string& name);
    // The same from text (tests, tools). fileLabel names it in errors.
    static Scene* LoadSceneFromString(Engine& engine, const std::string& yaml, const std::string& sceneName,
                                      const std::string& fileLabel = "<string>");

    // A prefab instance at run time; nullptr and one error line when it cannot be made.
    static GameObject* InstantiatePrefab(const std::string& name, const Vec3* position = nullptr,
                                         const Quat* rotation = nullptr, Transform* parent = nullptr);

    // Assets are loaded once and shared. nullptr and one warning when missing or malformed.
    static std::shared_ptr<Asset> LoadAsset(const std::string& path, const TypeInfo* expected = nullptr);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path, TypeRegistry::Get().Find(typeid(T))));
    }
    // Loaders for non-YAML files by extension (".png", ".wav"), registered by the modules that own them.
    using FileLoader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, const std::string& assetPath)>;
    // producedType: the asset class it makes; a missing file for a field of that type is then one
    // warning and an empty field (a safe fallback) instead of a load error.
    static void RegisterFileLoader(const std::string& extension, const std::string& folder, FileLoader loader,
                                   const std::type_info* producedType = nullptr);
    static void ClearAssetCache();
    // For the loader: the asset a field names. nullptr with err set when it is an error; nullptr
    // with err empty when a missing file has a safe fallback (one warning was logged).
    static std::shared_ptr<Asset> LoadAssetForField(const std::string& path, const TypeInfo* expected,
                                                    const std::type_info* expectedCpp, std::string& err);
};

// A prefab as a field value: the name of a file in content/prefabs.
class Prefab : public Asset {
public:
    const std::string& name() const { return assetPath(); }
    GameObject* Instantiate(const Vec3* position = nullptr, const Quat* rotation = nullptr,
                            Transform* parent = nullptr) const {
        return Content::InstantiatePrefab(name(), position, rotation, parent);
    }
};

// Registers Prefab and the content loader's own types. Idempotent.
void RegisterContentTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kContentTypes = "Content";

}  // namespace engine
