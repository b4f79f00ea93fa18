/*
 * Starts the body and face reaction once and then holds back through two flags on the controller:
 * Reacting while it runs, SingleReaction to rule out a repeat.
 */
#include "game/ai/ReactionAction.h"

#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/ai/AIController.h"
#include "game/ai/AnimatorCrossFade.h"

namespace game {

void ReactionAction::Act(AIController& c) {
    // Without this, repeated calls would start the cross-fades over again.
    if (c.Reacting || c.SingleReaction) return;
    if (c.m_Animator) {
        if (!ReactionAnimationName.empty()) c.m_Animator->CrossFadeInFixedTime(ReactionAnimationName, kAICrossFade);
        if (!ReactionFacialAnimationName.empty())
            c.m_Animator->CrossFadeInFixedTime(ReactionFacialAnimationName, kAICrossFade);
    }
    // Set even when there is no animator or no animation name, so the AI still counts as reacting.
    c.Reacting = true;
    // When false, clearing Reacting is enough to allow another reaction.
    c.SingleReaction = SingleReactionState;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ReactionAction", [](engine::TypeRegistry& r) {
    r.Asset<ReactionAction>("ReactionAction")
        .Base<AIAction>()
        .Field("SingleReactionState", &ReactionAction::SingleReactionState)
        .Field("ReactionAnimationName", &ReactionAction::ReactionAnimationName)
        .Field("ReactionFacialAnimationName", &ReactionAction::ReactionFacialAnimationName);
});
}  // namespace

}  // namespace game
