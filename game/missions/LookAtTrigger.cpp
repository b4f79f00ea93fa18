/*
 * Reacts to tagged visitors entering or leaving a trigger volume. On entry each looker is turned
 * first and the enter events fire after that; leaving only fires events. The heading is measured
 * from the trigger, not from the looker, so all lookers get the same rotation.
 */
#include "game/missions/LookAtTrigger.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Collider.h"
#include "game/GameModule.h"
#include "game/missions/TagList.h"

namespace game {

using namespace engine;

bool LookAtTrigger::CheckTags(const Collider& other, const std::string& tag) { return other.CompareTag(tag); }

void LookAtTrigger::OnTriggerEnter(Collider& other) {
    // The whole reaction repeats for each match counted, and a count of 0 does nothing.
    for (int n = CountTagMatches(TriggerTags, other); n > 0; --n) {
        if (OnTriggerEnterEvent.empty()) continue;
        for (auto& looker : Looker)
            if (looker) LookAt(other.transform(), looker.get());
        OnTriggerEnterEvent.Invoke();
    }
}

void LookAtTrigger::OnTriggerExit(Collider& other) {
    for (int n = CountTagMatches(TriggerTags, other); n > 0; --n) OnTriggerExitEvent.Invoke();
}

void LookAtTrigger::LookAt(Transform* t, Transform* looker) {
    if (!t || !looker) return;
    Vec3 d = t->position() - transform()->position();
    Quat q = math::LookRotation(d, math::kUp);
    // Keeping only w and y leaves the turn about the vertical axis but shortens the quaternion, so
    // it is scaled back to length 1. A heading of 90 degrees with 60 of pitch gives w and y of
    // about 0.61 and a length of 0.87; dividing restores 0.71 each.
    Quat yaw(q.w, 0.0f, q.y, 0.0f);
    float len = glm::length(glm::vec4(yaw.x, yaw.y, yaw.z, yaw.w));
    if (len <= 0.0f) return;  // visitor straight above or below: no heading to face
    yaw = Quat(yaw.w / len, 0.0f, yaw.y / len, 0.0f);
    // A single step per call: a 0.004 s frame turns 0.4 of the way, and the cap holds longer
    // frames at the full turn.
    looker->setRotation(math::Slerp(transform()->rotation(), yaw, std::min(1.0f, Time::deltaTime() * 100.0f)));
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "LookAtTrigger", [](engine::TypeRegistry& r) {
    r.Component<LookAtTrigger>("LookAtTrigger")
        .Field("TriggerTags", &LookAtTrigger::TriggerTags)
        .Field("Looker", &LookAtTrigger::Looker)
        .Field("OnTriggerEnterEvent", &LookAtTrigger::OnTriggerEnterEvent)
        .Field("OnTriggerExitEvent", &LookAtTrigger::OnTriggerExitEvent);
});
}  // namespace

}  // namespace game
