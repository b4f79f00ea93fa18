/*
 * Finds, reads and caches scenes, prefabs and assets for an engine. Scene loads parse YAML and
 * hand the document to SceneBuilder, and throw LoadError on bad content. Asset loads go through
 * LoadAssetForField, which checks the path, consults the cache, then tries a prefab, a YAML asset
 * or the registered file loaders, and reports failure through a string or the log. The root folder
 * and caches live in the engine's ContentState, while the loader list is shared by the process.
 */
#include "engine/content/Content.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "engine/content/Yaml.h"

#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistrar.h"
#include "internal/ContentState.h"

namespace engine {

namespace fs = std::filesystem;
namespace {

// A loader claims files by folder and extension. A null produced matches no expected type, so it
// never makes a missing file count as a mere warning.
struct FileLoaderEntry {
    std::string ext, folder;
    Content::FileLoader load;
    const std::type_info* produced;
};

// Loaders are registered once per process, like types; everything read is per engine.
std::vector<FileLoaderEntry>& Loaders() {
    // A function-local static is built on first use, so registration from another file's static
    // initialiser works in any order.
    static std::vector<FileLoaderEntry> v;
    return v;
}

// An asset path is a relative name below a content folder: no "..", no absolute paths.
bool SafeRelative(const std::string& p) {
    // Backslashes are refused outright because they separate folders on some platforms only.
    // "ui/icon" passes; "/ui", "ui/../x" and "./ui" do not.
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(p))
        if (part == ".." || part == ".") return false;
    return true;
}

}  // namespace

void Content::SetRoot(const fs::path& dir) {
    assert(Engine::HasCurrent() && "Content::SetRoot needs an engine");
    if (!Engine::HasCurrent()) return;
    ContentState& st = ContentState::Of(Engine::Current());
    st.root = dir;
    // Cache keys do not include the root, so entries from the old folder would otherwise answer
    // for the new one.
    ContentState::Release(st.assets);
    st.prefabs.clear();
}

fs::path Content::root() {
    const ContentState* st = Engine::HasCurrent() ? Engine::Current().GetService<ContentState>() : nullptr;
    return st ? st->root : fs::path(QV_CONTENT_DIR);
}

std::vector<std::string> Content::SceneNames() {
    std::vector<std::string> out;
    // With the error code, a missing scenes folder yields an empty list instead of an exception.
    std::error_code ec;
    for (auto& e : fs::directory_iterator(root() / "scenes", ec))
        if (e.is_regular_file() && e.path().extension() == ".yaml") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool Content::SceneExists(const std::string& name) {
    auto names = SceneNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

static Scene* BuildScene(Engine& engine, const yaml::Node& doc, const std::string& name, const std::string& file) {
    Scene* scene = engine.CreateScene(name);
    scene->setPath(file);
    SceneBuilder b(&engine, file, scene);
    try {
        b.BeginScene(doc);
        b.Finish();
    } catch (...) {
        // Whatever was thrown, the builder is stopped first and the half-built scene then
        // unloaded, so the caller gets the exception and no leftover scene.
        b.Abort();
        engine.UnloadScene(scene);
        throw;
    }
    return scene;
}

Scene* Content::LoadScene(Engine& engine, const std::string& name) {
    if (!SceneExists(name)) throw LoadError("content/scenes", 1, 1, "no scene named '" + name + "' in content/scenes/");
    std::string file = (root() / "scenes" / (name + ".yaml")).string();
    yaml::Node doc;
    try {
        doc = yaml::LoadFile(file);
    } catch (const yaml::Exception& e) {
        throw LoadError(file, e.mark.line + 1, e.mark.column + 1, e.msg);
    }
    return BuildScene(engine, doc, name, file);
}

Scene* Content::LoadSceneFromString(Engine& engine, const std::string& yaml, const std::string& sceneName,
                                    const std::string& fileLabel) {
    yaml::Node doc;
    try {
        doc = yaml::Load(yaml);
    } catch (const yaml::Exception& e) {
        throw LoadError(fileLabel, e.mark.line + 1, e.mark.column + 1, e.msg);
    }
    return BuildScene(engine, doc, sceneName, fileLabel);
}

GameObject* Content::InstantiatePrefab(const std::string& name, const Vec3* position, const Quat* rotation,
                                       Transform* parent) {
    Engine& engine = Engine::Current();
    try {
        GameObject* go = SceneBuilder::BuildPrefab(engine, name, parent, parent ? nullptr : engine.activeScene(),
                                                   "Instantiate", yaml::Mark());
        if (position) go->transform()->setPosition(*position);
        if (rotation) go->transform()->setRotation(*rotation);
        // Activation comes last, so code that runs on it sees the object already placed.
        engine.Activate(go);
        return go;
    } catch (const LoadError& e) {
        // Only LoadError becomes a log line and a null result; other exceptions reach the caller.
        Log::Error(std::string("Instantiate prefab '") + name + "': " + e.what());
    }
    return nullptr;
}

void Content::RegisterFileLoader(const std::string& extension, const std::string& folder, FileLoader loader,
                                 const std::type_info* producedType) {
    auto& v = Loaders();
    // Registering the same extension and folder again replaces the loader in place, keeping its
    // turn in the search order.
    for (auto& l : v)
        if (l.ext == extension && l.folder == folder) {
            l.load = std::move(loader);
            l.produced = producedType;
            return;
        }
    v.push_back({extension, folder, std::move(loader), producedType});
}

void Content::ClearAssetCache() {
    if (ContentState* st = ContentState::Current()) {
        ContentState::Release(st->assets);
        st->prefabs.clear();
    }
}

// Builds an asset from its YAML file: the type key picks the factory, the other keys set reflected
// fields, and Validate has the last word. On failure it returns null with err set, and the caller
// removes whatever was cached along the way.
static std::shared_ptr<Asset> LoadYamlAsset(const fs::path& file, const std::string& path, const TypeInfo* expected,
                                            const std::string& key, std::string& err) {
    yaml::Node doc;
    try {
        doc = yaml::LoadFile(file.string());
    } catch (const yaml::Exception& e) {
        err = LoadError(file.string(), e.mark.line + 1, e.mark.column + 1, e.msg).what();
        return nullptr;
    }
    auto fail = [&](const yaml::Node& n, const std::string& what) {
        err = LoadError(file.string(), n.Mark().line + 1, n.Mark().column + 1, what).what();
        return nullptr;
    };
    if (!doc.IsMap() || !doc["type"]) return fail(doc, "an asset file needs a 'type:' key");
    std::string typeName = doc["type"].as<std::string>();
    auto& reg = TypeRegistry::Get();
    const TypeInfo* type = reg.Find(typeName);
    if (!type || type->kind != TypeKind::Asset || !type->makeAsset) {
        std::string near = reg.Nearest(typeName, TypeKind::Asset);
        return fail(doc["type"], "unknown asset type '" + typeName + "'" + (near.empty() ? "" : " (did you mean '" + near + "'?)"));
    }
    // Checked before the asset is made or cached, so a wrong type leaves nothing to undo.
    if (expected && !type->IsA(expected)) return fail(doc["type"], "'" + path + "' is a " + typeName + ", expected " + expected->name);
    std::shared_ptr<Asset> asset = type->makeAsset();
    asset->setAssetPath(path);
    asset->setTypeInfo(type);
    if (ContentState* st = ContentState::Current()) {
        // Cached before its fields are read, so a reference leading back here finds this object
        // instead of loading it again without end. The loading list lets the caller undo the
        // entry.
        st->assets[key] = asset;
        st->loading.push_back(key);
    }
    // Fields go through the same rules as scene fields; assets cannot reference scene objects.
    try {
        SceneBuilder b(nullptr, file.string(), nullptr);
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            std::string key = it->first.as<std::string>();
            if (key == "type") continue;
            const FieldInfo* f = type->FindField(key);
            if (!f) {
                std::string near = TypeRegistry::NearestOf(key, type->FieldNames());
                return fail(it->first, "unknown field '" + key + "' on " + typeName + (near.empty() ? "" : " (did you mean '" + near + "'?)"));
            }
            if (f->type->kind == FieldKind::ObjectRef || f->type->kind == FieldKind::EventList)
                return fail(it->first, typeName + "." + key + ": an asset cannot refer to scene objects");
            b.SetAssetField(*f, f->address(static_cast<Object*>(asset.get())), it->second, typeName + "." + key);
        }
    } catch (const LoadError& e) {
        err = e.what();
        return nullptr;
    }
    // Runs once the fields are set, since a check may involve several of them; an empty string
    // means valid.
    std::string invalid = asset->Validate();
    if (!invalid.empty()) {
        err = LoadError(file.string(), doc.Mark().line + 1, doc.Mark().column + 1, typeName + " '" + path + "': " + invalid).what();
        return nullptr;
    }
    return asset;
}

// Returns the asset, or null with err set. Null with an empty err means a file-backed asset could
// not be loaded and a warning has been logged.
std::shared_ptr<Asset> Content::LoadAssetForField(const std::string& path, const TypeInfo* expected,
                                                  const std::type_info* expectedCpp, std::string& err) {
    err.clear();
    ContentState* st = ContentState::Current();
    const fs::path root = st ? st->root : fs::path(QV_CONTENT_DIR);
    if (!SafeRelative(path)) {
        err = "'" + path + "' is not an asset path (a relative name without '..')";
        return nullptr;
    }
    bool wantsPrefab = expectedCpp && *expectedCpp == typeid(Prefab);
    // The prefix keeps a prefab and an asset of the same path apart in the cache.
    std::string key = (wantsPrefab ? "prefab:" : "asset:") + path;
    if (st)
        if (auto it = st->assets.find(key); it != st->assets.end()) return it->second;
    std::shared_ptr<Asset> result;
    if (wantsPrefab) {
        if (!fs::exists(root / "prefabs" / (path + ".yaml"))) {
            err = "no prefab '" + path + "' in content/prefabs";
            return nullptr;
        }
        // Only a named handle is made here; the prefab file is checked for existence, not read.
        auto p = std::make_shared<Prefab>();
        p->setAssetPath(path);
        p->setTypeInfo(TypeRegistry::Get().Find(typeid(Prefab)));
        result = p;
    } else if (fs::path yamlFile = root / "assets" / (path + ".yaml"); fs::exists(yamlFile)) {
        // Marks where this load starts in the shared list. If A loads B, A begins at 0 and B at 1,
        // so a failing B removes only itself and what it loaded.
        const size_t began = st ? st->loading.size() : 0;
        result = LoadYamlAsset(yamlFile, path, expected, key, err);
        if (!result) {
            if (st) {
                std::map<std::string, std::shared_ptr<Asset>> failed;
                // Nested assets that loaded successfully go too, as they may refer back to the one
                // that failed.
                for (size_t i = began; i < st->loading.size(); ++i)
                    if (auto it = st->assets.find(st->loading[i]); it != st->assets.end()) {
                        failed.insert(*it);
                        st->assets.erase(it);
                    }
                ContentState::Release(failed);
                st->loading.resize(began);
            }
            return nullptr;
        }
        // Only the outermost load clears the list: until it succeeds, a nested asset may still
        // have to be undone.
        if (st && began == 0) st->loading.clear();
    } else {
        bool fileType = false;
        for (auto& l : Loaders()) {
            if (expectedCpp && l.produced && *l.produced == *expectedCpp) fileType = true;
            fs::path f = root / l.folder / (path + l.ext);
            if (!fs::exists(f)) continue;
            // When a loader returns null for an existing file, the search goes on to the next
            // loader.
            result = l.load(f, path);
            if (result) {
                if (result->assetPath().empty()) result->setAssetPath(path);
                break;
            }
        }
        if (!result) {
            if (fileType) {
                Log::Warning("Missing asset file for '" + path + "'; using an empty fallback");
                return nullptr;
            }
            std::string looked = "assets/" + path + ".yaml";
            for (auto& l : Loaders()) looked += ", " + l.folder + "/" + path + l.ext;
            err = "no asset '" + path + "' (looked for " + looked + ")";
            return nullptr;
        }
    }
    if (expected && result->typeInfo() && !result->typeInfo()->IsA(expected)) {
        err = "'" + path + "' is a " + result->typeInfo()->name + ", expected " + expected->name;
        return nullptr;
    }
    if (st) st->assets[key] = result;
    return result;
}

std::shared_ptr<Asset> Content::LoadAsset(const std::string& path, const TypeInfo* expected) {
    std::string err;
    auto a = LoadAssetForField(path, expected, expected ? expected->cpp : nullptr, err);
    // An empty err means LoadAssetForField has already logged the problem.
    if (!a && !err.empty()) Log::Warning(err);
    return a;
}

void RegisterContentTypes() {
    RegisterCoreTypes();
    RunTypeRegistrars(kContentTypes);
}

namespace {
const TypeRegistrar registrar(kContentTypes, "Prefab", [](TypeRegistry& r) { r.Asset<Prefab>("Prefab"); });
}  // namespace

}  // namespace engine
