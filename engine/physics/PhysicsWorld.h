#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;
class PhysicsSettings;

// The engine's physics world (one per Engine, made by InstallPhysics). Components register
// themselves while enabled; each fixed step moves what code moved, simulates, writes the
// bodies back to their transforms and then delivers trigger and collision callbacks.
class PhysicsWorld : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(float dt);           // one fixed step of dt seconds
    void SyncTransforms();         // colliders and bodies to their transforms, no simulation
    void ApplyInterpolation();     // once per frame: interpolated bodies' transforms

    PhysicsSettings& settings();
    void SetSettings(std::shared_ptr<PhysicsSettings> settings);

    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                                       QueryTriggerInteraction triggers);
    std::vector<Ref<Collider>> OverlapSphere(const Vec3& position, float radius, uint32_t layerMask,
                                             QueryTriggerInteraction triggers);
    bool CheckSphere(const Vec3& position, float radius, uint32_t layerMask, QueryTriggerInteraction triggers);

    // Registration by the components themselves (OnEnable / OnDisable).
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* rb);
    void Unregister(Rigidbody* rb);

    // What is in the simulation now (tests and tools).
    size_t builtColliderCount() const;
    size_t bodyCount() const;
    // Colliders whose pose a sync has checked, counted since the world began: only those whose
    // transform (or a parent's) changed are checked, so an unmoved city adds nothing per step.
    size_t poseSyncCount() const;
    // Bullet's own step of this world and nothing around it (no sync, write-back or callbacks):
    // the benchmarks' same-world floor. Game code calls Step.
    void StepSimulationOnly(float dt);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
