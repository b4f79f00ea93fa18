/*
 * Forwards static calls to the physics world of the current engine, so callers can cast rays, test
 * spheres and change settings without holding a world. Each call looks the world up afresh through
 * one helper and caches nothing, so changing the current engine changes what the calls act on.
 * Queries go to the world's own methods, while the settings accessors read or write the settings
 * object that the world holds. InstallPhysics must have run on the current engine first.
 */
#include "engine/physics/Physics.h"

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
PhysicsWorld& World() {
    assert(Engine::HasCurrent() && "physics queries need an engine");
    PhysicsWorld* w = Engine::Current().GetService<PhysicsWorld>();
    assert(w && "InstallPhysics(engine) was not called");
    return *w;
}
}  // namespace

// The null hit makes the world skip building a RaycastHit and report only whether something was
// hit.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

// hit is written only when this returns true; after a miss it keeps whatever the caller had in it.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<Ref<Collider>> Physics::OverlapSphere(const Vec3& position, float radius, uint32_t layerMask,
                                                  QueryTriggerInteraction triggers) {
    return World().OverlapSphere(position, radius, layerMask, triggers);
}

// The default masks differ: with no mask given, a collider on the "Ignore Raycast" layer is found
// by OverlapSphere but not by CheckSphere.
bool Physics::CheckSphere(const Vec3& position, float radius, uint32_t layerMask, QueryTriggerInteraction triggers) {
    return World().CheckSphere(position, radius, layerMask, triggers);
}

Vec3 Physics::gravity() { return World().settings().gravity; }
void Physics::setGravity(const Vec3& g) { World().settings().gravity = g; }
bool Physics::queriesHitTriggers() { return World().settings().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool value) { World().settings().queriesHitTriggers = value; }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { World().settings().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return World().settings().GetIgnoreLayerCollision(a, b); }
PhysicsSettings& Physics::settings() { return World().settings(); }
void Physics::SetSettings(std::shared_ptr<PhysicsSettings> settings) { World().SetSettings(std::move(settings)); }
void Physics::SyncTransforms() { World().SyncTransforms(); }

}  // namespace engine
