#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Collider;      // defined by the physics library
struct Collision;    // defined by the physics library
struct TypeInfo;
class Routine;
class RoutineHandle;

// Which per-frame callbacks a component class overrides; only those go on the engine's lists.
enum CallbackBits : uint32_t {
    kCbUpdate = 1u << 0,
    kCbFixedUpdate = 1u << 1,
    kCbLateUpdate = 1u << 2,
};

// A behaviour attached to a GameObject. Override the callbacks you need; the engine calls them
// in the documented frame order, each inside an error guard.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    const TypeInfo* typeInfo() const { return type_; }
    std::string TypeName() const;  // registered name, or "Component"
    std::string DisplayName() const override;
    const std::string& name() const;  // the object's name
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle and event callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnAnimatorMove() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnMouseDown() {}
    // Whether OnAnimatorMove is overridden (animation applies root motion itself otherwise).
    virtual bool HandlesAnimatorMove() const { return false; }

    // Routines: owned by this component; they end when its object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    size_t routineCount() const { return routines_.size(); }  // routines this component runs now

    // Delayed calls of a registered method by name (scaled seconds).
    void Invoke(const std::string& method, float delay);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;
    bool IsInvoking() const;  // any delayed call of this component is pending

    uint32_t callbackMask() const { return callbacks_; }
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;
    Engine& OwnEngine() const;  // its object's engine; the current one when it has none
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint32_t callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool startQueued_ = false;
    int listSlot_[3] = {-1, -1, -1};  // index in the engine's Update/FixedUpdate/LateUpdate lists
    std::vector<uint32_t> routines_;  // scheduler slots owned by this component
};

// Detects, at compile time, which per-frame callbacks class T overrides.
template <class T>
constexpr uint32_t CallbackMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) m |= kCbUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>) m |= kCbFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>) m |= kCbLateUpdate;
    return m;
}

}  // namespace engine
