/*
 * Moves a cursor through the hint points: walk until within reach, wait out the point's time, go
 * on to the next. The progress belongs to one hints component and starts over when another is
 * found.
 */
#include "game/bot/StealthRoute.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/bot/BotRouteHints.h"

namespace game {

using namespace engine;

void StealthRoute::Reset() {
    hints_.Reset();
    index_ = 0;
    arrived_ = false;
    waited_ = 0;
}

StealthRoute::Step StealthRoute::Next(GameObject* missionRoot, const Vec3& hero, float dt) {
    BotRouteHints* hints = missionRoot ? missionRoot->GetComponentInChildren<BotRouteHints>() : nullptr;
    if (hints != hints_.get()) {
        Reset();
        hints_.Reset(hints);
    }
    if (!hints) return {};
    while (index_ < hints->Points.size() && !hints->Points[index_]) ++index_;  // an empty entry is skipped
    if (index_ >= hints->Points.size()) return {};
    Transform* point = hints->Points[index_].get();
    const Vec3 to = point->position() - hero;
    // arrived_ stays set during the wait, so a hero pushed off the point is not sent back to it.
    if (!arrived_ && glm::length(Vec3(to.x, 0, to.z)) < kReach) {
        arrived_ = true;
        waited_ = 0;
    }
    if (!arrived_) return {true, point->gameObject(), point->position()};
    const float wait = index_ < hints->Waits.size() ? hints->Waits[index_] : 0.0f;
    if (waited_ < wait) {
        waited_ += dt;
        return {true, nullptr, point->position()};
    }
    Log::Info("Autoplay: passed route hint '" + point->Path() + "'");
    ++index_;
    arrived_ = false;
    // The call with dt 0 hands out the next point in the same frame without charging this frame to
    // its wait. index_ has grown, so the recursion ends with the list.
    return Next(missionRoot, hero, 0);
}

}  // namespace game
