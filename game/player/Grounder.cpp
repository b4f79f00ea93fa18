/*
 * Tests for ground under a transform and, when some is found, eases the transform towards it in
 * height and optionally in tilt. The asset keeps no state between calls and writes only to the
 * transform passed in. When every ray misses, it returns before any write.
 */
#include "game/player/Grounder.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Physics.h"
#include "game/GameModule.h"
#include "game/core/KelMethods.h"

namespace game {

using namespace engine;

bool Grounder::Grounded(Transform* t, float distance, float offset, uint32_t layerMask, CharacterController*) const {
    const Vec3 p = t->position();
    const Quat rot = t->rotation();
    const Vec3 down{0, -1, 0};
    float heightSum = p.y;  // the current height counts as one sample
    Vec3 normalSum{0.0f};
    bool anyHit = false;
    const float length = distance + offset;
    for (const Vec3& o : GroundCheckOffset) {
        // Offsets turn with the character, but the lift by distance is along world up, as the rays
        // go straight down.
        const Vec3 origin = Vec3(p.x, p.y + distance, p.z) + rot * o;
        RaycastHit hit;
        if (length > 0 && Physics::Raycast(origin, down, hit, length, layerMask, QueryTriggerInteraction::Ignore)) {
            heightSum += hit.point.y;
            normalSum += hit.normal;
            anyHit = true;
        } else {
            // A missed ray votes for the present height, so a ledge weakens the pull instead of
            // distorting it. From height 1.0 with two of four rays hitting at 0.5, the average is
            // (1 + 0.5 + 0.5 + 1 + 1) / 5 = 0.8.
            heightSum += p.y;
        }
    }
    if (!anyHit) return false;

    const float dt = Time::deltaTime();
    const float average = heightSum / float(GroundCheckOffset.size() + 1);
    Vec3 np = p;
    np.y = KelMethods::Damp(p.y, average, PositionSpeed, dt);
    t->setPosition(np);

    if (HandleRotation) {
        // Missed rays count as zero vectors in the average.
        const Vec3 normal = normalSum / float(GroundCheckOffset.size());
        // Opposing normals can cancel out, and a zero vector has no direction to normalise.
        if (glm::length(normal) > 1e-6f) {
            // The shortest turn from the current up to the normal, multiplied on the left because
            // both vectors are in world space.
            const Quat tilt = glm::rotation(glm::normalize(t->up()), glm::normalize(normal));
            t->setRotation(math::Slerp(rot, tilt * rot, dt * RotationSpeed));
        }
    }
    return true;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "Grounder", [](engine::TypeRegistry& r) {
    r.Asset<Grounder>("Grounder")
        .Field("HandleRotation", &Grounder::HandleRotation)
        .Field("PositionSpeed", &Grounder::PositionSpeed)
        .Field("RotationSpeed", &Grounder::RotationSpeed)
        .Field("GroundCheckOffset", &Grounder::GroundCheckOffset)
        .Field("Debuging", &Grounder::Debuging);
});
}  // namespace

}  // namespace game
