#pragma once
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DelayedCalls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

// Where services plug into the frame (see Engine::Frame for the order).
enum class FramePhase {
    SceneLoad,   // 1: pending scene loads advance and activate
    Input,       // 2: input is sampled
    Physics,     // 3: inside each fixed step, after FixedUpdate and fixed-step routines
    Animation,   // 6: animators evaluate
    Late,        // 7: after LateUpdate: camera brain, timelines, tweens, UI
    Render,      // 8
    EndOfFrame,  // 9: after end-of-frame routines and deferred destruction
    Count
};

struct EngineConfig {
    float fixedDeltaTime = 0.02f;  // seconds of scaled time per fixed step
    int maxFixedStepsPerFrame = 17;  // covers the 1/3 s frame cap at 0.02 s
};

// Base of per-engine services (physics world, navmesh, audio mixer...) and of the per-engine
// state of the folders above core (screen, preferences, content root...). Owned by the engine and
// destroyed after its scenes, in reverse order of creation, so components may still reach them in
// OnDisable/OnDestroy.
class EngineService {
public:
    virtual ~EngineService() = default;
};

namespace detail {
int NextServiceSlot();
// A small index per service type, so finding a service is an array read, not a hash.
template <class T>
int ServiceSlot() {
    static const int slot = NextServiceSlot();
    return slot;
}
}  // namespace detail

// Owns the scenes, the frame loop, the per-frame callback lists, routines and delayed calls, and
// the state the static facades (Time, Random, Screen, Prefs, Content...) forward to.
//
// Engines nest, on one thread: constructing one makes it current; destroying one makes the newest
// engine still alive current, whatever the order, so no destroyed engine is ever left current.
// While an engine runs Frame or is being destroyed it is current for that time, so its components
// see their own clock and state even when a newer engine is alive.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    static Engine& Current() {
        assert(current_ && "no engine");
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }

    // One frame of dt seconds of real time.
    void Frame(float dt);
    long frameIndex() const { return clock_.frames; }

    // This engine's clock (Time reads the current engine's) and generator (Random draws from it).
    const Clock& clock() const { return clock_; }
    void SetTimeScale(float s) { clock_.scale = s < 0 ? 0 : s; }  // negative values are clamped to 0
    RandomGenerator& random() { return random_; }
    // This engine's layer names (Layers reads the current engine's).
    LayerNames& layerNames() { return layerNames_; }
    const LayerNames& layerNames() const { return layerNames_; }

    // Scenes. The persistent scene always exists and survives scene changes.
    Scene* CreateScene(const std::string& name);
    Scene* persistentScene() const { return scenes_.front().get(); }
    Scene* activeScene() const { return active_; }
    void SetActiveScene(Scene* s) { active_ = s; }
    std::vector<Scene*> loadedScenes() const;  // persistent first, then in load order
    Scene* FindScene(const std::string& name) const;
    void UnloadScene(Scene* s);  // destroys its objects now

    // Objects. A new object is live at once unless building (the content loader builds trees
    // with building = true, then activates its roots together).
    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr, Scene* scene = nullptr,
                                 bool building = false);
    void Activate(GameObject* root);  // ends building for the tree and runs Awake/OnEnable
    // Ends building for every tree first, then wakes them in order: an Awake on the first root
    // already finds what the last one holds.
    void Activate(const std::vector<GameObject*>& roots);
    void Destroy(GameObject* obj, float delay = 0);
    void Destroy(Component* c, float delay = 0);
    void DestroyImmediate(GameObject* obj);
    void DontDestroyOnLoad(GameObject* obj);
    void MoveToScene(GameObject* root, Scene* scene);
    // Copy of a live object's tree (every registered component's designer fields copied);
    // references into the copied tree point at the copy.
    GameObject* Instantiate(GameObject* original, const Vec3* position = nullptr, const Quat* rotation = nullptr,
                            Transform* parent = nullptr);

    // Searches over the loaded scenes, in scene and hierarchy order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* FindWithTag(const std::string& tag) const;  // active objects only
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    GameObject* Find(const std::string& path) const;  // "Root/Child", active roots
    void ForEachObject(const std::function<void(GameObject*)>& fn, bool includeInactive) const;

    // Frame hooks for services. Lower order runs first within a phase.
    int AddHook(FramePhase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(int id);

    void BroadcastApplicationPause(bool paused);

    // Per-engine services, one per type.
    template <class T>
    T* GetService() const {
        const size_t slot = size_t(detail::ServiceSlot<T>());
        return slot < services_.size() ? static_cast<T*>(services_[slot].get()) : nullptr;
    }
    template <class T, class... A>
    T& AddService(A&&... args) {
        if (T* t = GetService<T>()) return *t;
        auto p = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *p;
        const size_t slot = size_t(detail::ServiceSlot<T>());
        if (slot >= services_.size()) services_.resize(slot + 1);
        services_[slot] = std::move(p);
        serviceOrder_.push_back(slot);
        return ref;
    }

    RoutineScheduler& routines() { return routines_; }
    DelayedCalls& delayedCalls() { return delayed_; }
    const EngineConfig& config() const { return config_; }
    size_t updateListSize() const;

    // Lifecycle plumbing used by GameObject and Component.
    void OnAttached(Component* c);
    void OnActiveChanged(GameObject* go, bool wasActive);
    void OnEnabledChanged(Component* c);

private:
    // Makes an engine current for a frame or its teardown; gives currency back on the way out.
    class CurrentScope;
    static void SetCurrent(Engine* e);
    static inline Engine* current_ = nullptr;  // running (innermost), else top_; null when none lives
    static inline Engine* top_ = nullptr;      // the newest live engine
    static inline Engine* running_ = nullptr;  // the innermost engine inside Frame or ~Engine
    Engine* below_ = nullptr;                  // live engines, oldest to newest
    Engine* above_ = nullptr;

    void RunAwakeEnable(GameObject* go);
    void RunDisable(GameObject* go);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void AddToLists(Component* c);
    void RemoveFromLists(Component* c);
    void Dispatch(int list, void (Component::*fn)(), const char* name);
    void RunStarts();
    void RunHooks(FramePhase p);
    void FlushDestroy();
    void DestroyTree(GameObject* go);
    void DestroyComponentNow(Component* c);
    void Release(GameObject* go);  // frees the object and its subtree's ownership
    void Walk(GameObject* go, const std::function<void(GameObject*)>& fn, bool includeInactive) const;

    EngineConfig config_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    int nextSceneHandle_ = 0;

    std::vector<Component*> lists_[3];
    int iterating_[3] = {0, 0, 0};
    bool dirty_[3] = {false, false, false};
    std::vector<Ref<Component>> startQueue_, startRun_;

    struct Hook {
        int id;
        int order;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_[int(FramePhase::Count)];
    int nextHook_ = 1;

    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    struct TimedDestroy {
        double due;
        Ref<Object> target;
        bool isObject;
    };
    std::vector<TimedDestroy> timedDestroy_;

    std::vector<std::unique_ptr<EngineService>> services_;  // by ServiceSlot
    std::vector<size_t> serviceOrder_;                      // slots in order of creation
    Clock clock_;
    RandomGenerator random_;
    LayerNames layerNames_ = Layers::Defaults();
    double fixedAccumulator_ = 0;
    RoutineScheduler routines_{clock_};
    DelayedCalls delayed_;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    for (Scene* s : loadedScenes()) {
        for (GameObject* r : s->roots()) {
            if (r->building() || (!includeInactive && !r->activeSelf())) continue;
            found = r->GetComponentInChildren<T>(includeInactive);
            if (found) return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Scene* s : loadedScenes())
        for (GameObject* r : s->roots())
            if (!r->building())
                for (T* t : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace engine
