#pragma once
// Builds objects from parsed YAML (internal to the content library).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "engine/content/LoadError.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace engine {

// One file being built: a scene (refs resolve from the scene's roots) or a prefab (refs resolve
// from the prefab root, "." being the root itself).
class SceneBuilder {
public:
    SceneBuilder(Engine* engine, std::string file, Scene* scene);  // engine may be null for asset files
    ~SceneBuilder();

    // Scene files: parse the top node, then build roots one by one (for progress), then Finish.
    void BeginScene(const YAML::Node& doc);
    size_t rootCount() const { return roots_.size(); }
    size_t built() const { return next_; }
    void BuildNextRoot();
    // Resolves references, then activates every built root. Throws LoadError.
    void Finish();
    // Destroys everything built so far (after an error).
    void Abort();

    // A prefab instance as a child of parent (or a root of the scene); resolved, not activated.
    static GameObject* BuildPrefab(Engine& engine, const std::string& name, Transform* parent, Scene* scene,
                                   const std::string& usedFrom, const YAML::Mark& usedAt);

    // Asset files: a field with the scene rules but no object references.
    void SetAssetField(void* field, const FieldType* type, const YAML::Node& n, const std::string& what) {
        SetField(field, type, n, what);
    }

    [[noreturn]] void Fail(const YAML::Mark& m, const std::string& what) const;
    [[noreturn]] void Fail(const YAML::Node& n, const std::string& what) const;

private:
    struct Ctx {
        GameObject* prefabRoot = nullptr;  // null: scene context
    };

    GameObject* BuildObject(const YAML::Node& n, Transform* parent, const YAML::Node& parentNode);
    void ApplyObject(GameObject* go, const YAML::Node& n, bool fromPrefab);
    void ApplyComponent(GameObject* go, const YAML::Node& n, bool fromPrefab);
    void SetField(void* field, const FieldType* type, const YAML::Node& n, const std::string& what);
    void SetRecord(void* record, const TypeInfo* type, const YAML::Node& n, const std::string& what);
    void ParseEventList(EventList* list, const YAML::Node& n, const std::string& what);
    Object* ResolveRef(const std::string& text, const FieldType* type, const std::type_info* cpp,
                       const YAML::Mark& at, const std::string& what);
    GameObject* FindPath(const std::string& path) const;
    void Resolve();

    Engine* engine_;
    std::string file_;
    Scene* scene_;
    Ctx ctx_;
    YAML::Node doc_;
    std::vector<YAML::Node> roots_;
    size_t next_ = 0;
    std::vector<GameObject*> built_;  // top-level objects made by this builder
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
