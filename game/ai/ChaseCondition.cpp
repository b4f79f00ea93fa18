/*
 * Compares the distance to the player with ChaseRadius, and starts the target-lost animation in
 * the same call that reports the loss.
 */
#include "game/ai/ChaseCondition.h"

#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/ai/AIController.h"
#include "game/ai/AnimatorCrossFade.h"

namespace game {

bool ChaseCondition::Condition(AIController& c) {
    // Height counts too, and the limit itself is outside: with radius 5, a player 3 m across and 4
    // m up is at exactly 5 and lost.
    if (c.Player && glm::length(c.Player->position() - c.transform()->position()) < ChaseRadius) return true;
    // A missing Player ends up here as well.
    if (c.m_Animator) CrossFadeUnlessCurrent(*c.m_Animator, TargetLostAnimationState);
    return false;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ChaseCondition", [](engine::TypeRegistry& r) {
    r.Asset<ChaseCondition>("ChaseCondition")
        .Base<AICondition>()
        .Field("TargetLostAnimationState", &ChaseCondition::TargetLostAnimationState)
        .Field("ChaseRadius", &ChaseCondition::ChaseRadius)
        .Field("GizmozColor", &ChaseCondition::GizmozColor);
});
}  // namespace

}  // namespace game
