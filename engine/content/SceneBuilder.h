#pragma once
// Builds objects from parsed YAML (internal to the content library).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Yaml.h"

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

    // Scene files: parse the top node, then build objects one by one (for progress), then Finish.
    // Each step builds one object of the file (a prefab instance whole, with its overrides),
    // parents before children, in file order.
    void BeginScene(const yaml::Node& doc);
    size_t objectCount() const { return objectCount_; }  // objects the file lists, children included
    size_t built() const { return objectsBuilt_; }
    bool done() const { return work_.empty(); }
    void BuildNextObject();
    // Resolves references, then activates every built root. Throws LoadError.
    void Finish();
    // Destroys everything built so far (after an error).
    void Abort();

    // A prefab instance as a child of parent (or a root of the scene); resolved, not activated.
    static GameObject* BuildPrefab(Engine& engine, const std::string& name, Transform* parent, Scene* scene,
                                   const std::string& usedFrom, const yaml::Mark& usedAt);

    // What one scene or one run-time prefab instance may build; past either is a located error.
    static constexpr int kMaxPrefabDepth = 16;      // prefab instances inside prefab instances
    static constexpr size_t kMaxObjects = 100000;   // objects, counting every prefab's contents
    size_t objectsBuilt() const { return budget_->objects; }

    // Asset files: a field with the scene rules but no object references.
    void SetAssetField(const FieldInfo& f, void* field, const yaml::Node& n, const std::string& what) {
        SetField(field, f.type, n, what);
        CheckRange(f, field, n, what);
    }

    [[noreturn]] void Fail(const yaml::Mark& m, const std::string& what) const;
    [[noreturn]] void Fail(const yaml::Node& n, const std::string& what) const;

private:
    struct Ctx {
        GameObject* prefabRoot = nullptr;  // null: scene context
    };
    // Shared by a builder and the builders of the prefabs it instantiates.
    struct Budget {
        std::vector<std::string> prefabChain;  // prefabs being built, outermost first
        size_t objects = 0;
    };

    static GameObject* BuildPrefabIn(Engine& engine, const std::string& name, Transform* parent, Scene* scene,
                                     const std::string& usedFrom, const yaml::Mark& usedAt, std::shared_ptr<Budget> budget,
                                     SceneBuilder* into);
    // into: the builder of the file that uses the prefab, which then checks the instance's
    // components after its own overrides; null (a run-time instance) checks them here.
    GameObject* CreateCounted(const std::string& name, Transform* parent, const yaml::Mark& at);

    GameObject* BuildObject(const yaml::Node& n, Transform* parent, const yaml::Node& parentNode);
    void ApplyObject(GameObject* go, const yaml::Node& n, bool fromPrefab);
    void ApplyComponent(GameObject* go, const yaml::Node& n, bool fromPrefab);
    void SetField(void* field, const FieldType* type, const yaml::Node& n, const std::string& what);
    // Fails when a field with a designer range holds a value outside it.
    void CheckRange(const FieldInfo& f, void* field, const yaml::Node& n, const std::string& what) const;
    void SetRecord(void* record, const TypeInfo* type, const yaml::Node& n, const std::string& what);
    void ParseEventList(EventList* list, const yaml::Node& n, const std::string& what);
    Object* ResolveRef(const std::string& text, const FieldType* type, const std::type_info* cpp,
                       const yaml::Mark& at, const std::string& what);
    GameObject* FindPath(const std::string& path) const;
    void Resolve();
    // Disables the components whose isolated asset failed to load or whose type check fails,
    // one error line each (TypeInfo::isolateLoadErrors, TypeInfo::check).
    void CheckComponents();

    Engine* engine_;
    std::string file_;
    Scene* scene_;
    Ctx ctx_;
    yaml::Node doc_;
    // An object still to build: its node, the parent it goes under (null: a root) and the list
    // node it sits in (for error positions).
    struct Work {
        yaml::Node node;
        Transform* parent = nullptr;
        yaml::Node parentNode;
    };
    std::deque<Work> work_;
    std::vector<Work>* deferred_ = nullptr;  // while stepping: the built object's own children go here
    size_t objectCount_ = 0, objectsBuilt_ = 0;
    std::vector<GameObject*> built_;  // top-level objects made by this builder
    std::vector<std::function<void()>> pending_;
    std::shared_ptr<Budget> budget_ = std::make_shared<Budget>();
    struct Made {
        Component* component;
        std::string file;
        yaml::Mark at;
        bool broken;  // an asset it names failed to load; its line is already logged
    };
    std::vector<Made> made_;     // every component built or overridden, in file order
    std::unordered_map<const Component*, size_t> madeAt_;  // index in made_ of each component (loads stay linear)
    size_t current_ = SIZE_MAX;  // index in made_ of the component whose fields are being set
};

}  // namespace engine
