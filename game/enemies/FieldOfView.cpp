/*
 * Keeps visibleTargets up to date by a repeating scan: a routine sleeps, then FindVisibleTargets
 * rebuilds the list from the colliders in range, putting them through an angle test and then a
 * line-of-sight ray.
 */
#include "game/enemies/FieldOfView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

Routine FieldOfView::FindTargetsWithDelay(float delay) {
    for (;;) {
        // The wait comes first, so the first scan runs one delay after Start.
        co_await WaitForSeconds{delay};
        FindVisibleTargets();
    }
}

void FieldOfView::FindVisibleTargets() {
    visibleTargets.clear();
    const Vec3 at = transform()->position();
    for (const Ref<Collider>& c : Physics::OverlapSphere(at, viewRadius, targetMask)) {
        Collider* col = c.get();
        if (!col) continue;
        Transform* target = col->gameObject()->transform();
        const Vec3 to = target->position() - at;
        const float distance = glm::length(to);
        if (distance < 1e-4f) continue;
        const Vec3 dir = to / distance;
        // Rounding can carry the dot product slightly past 1, where acos gives NaN; the clamp
        // prevents that.
        const float angle = glm::degrees(std::acos(std::clamp(glm::dot(transform()->forward(), dir), -1.0f, 1.0f)));
        // viewAngle is the full cone: 90 accepts angles below 45 degrees.
        if (angle >= viewAngle * 0.5f) continue;
        // The ray ends at the target's distance, so an obstacle behind it does not hide it.
        if (Physics::Raycast(at, dir, distance, obstacleMask)) continue;
        visibleTargets.emplace_back(target);
        // Turning here also moves the cone for the colliders still to be tested in this scan.
        transform()->LookAt(target->position());
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "FieldOfView", [](engine::TypeRegistry& r) {
    r.Component<FieldOfView>("FieldOfView")
        .Field("viewRadius", &FieldOfView::viewRadius)
        .Field("viewAngle", &FieldOfView::viewAngle)
        .Field("targetMask", &FieldOfView::targetMask)
        .Field("obstacleMask", &FieldOfView::obstacleMask)
        .Field("visibleTargets", &FieldOfView::visibleTargets)
        .Method("FindVisibleTargets", &FieldOfView::FindVisibleTargets);
});
}  // namespace

}  // namespace game
