/*
 * Bridges the animation service's ground raycast to the physics world: one callback casts the ray
 * and copies point, normal and distance into the service's own hit type.
 */
#include "game/player/GroundRays.h"

#include "engine/animation/AnimationService.h"
#include "engine/physics/Physics.h"

namespace game {

using namespace engine;

void InstallGroundRays() {
    AnimationService* anim = AnimationService::Current();
    if (!anim || anim->hasGroundRaycast()) return;
    anim->SetGroundRaycast([](const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, GroundHit& out) {
        RaycastHit hit;
        // On a miss out stays unwritten, so its fields mean something only after true.
        if (!Physics::Raycast(origin, direction, hit, maxDistance, layerMask, QueryTriggerInteraction::Ignore)) return false;
        out.point = hit.point;
        out.normal = hit.normal;
        out.distance = hit.distance;
        return true;
    });
}

}  // namespace game
