/*
 * A plain distance test between the AI and the player that changes nothing on the controller.
 */
#include "game/ai/TargetCaughtCondition.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/ai/AIController.h"

namespace game {

bool TargetCaughtCondition::Condition(AIController& c) {
    // False without a Player. The distance includes height, and the limit is excluded: at radius
    // 1, 0.99 m is caught and 1 m is not.
    return c.Player && glm::length(c.Player->position() - c.transform()->position()) < CaughtRadius;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "TargetCaughtCondition", [](engine::TypeRegistry& r) {
    r.Asset<TargetCaughtCondition>("TargetCaughtCondition")
        .Base<AICondition>()
        .Field("CaughtRadius", &TargetCaughtCondition::CaughtRadius)
        .Field("GizmozColor", &TargetCaughtCondition::GizmozColor);
});
}  // namespace

}  // namespace game
