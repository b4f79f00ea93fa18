/*
 * Lets callers ask for a state repeatedly: once layer 0 reports it, the call does nothing.
 */
#include "game/ai/AnimatorCrossFade.h"

#include <string>

#include "engine/animation/Animator.h"

namespace game {

void CrossFadeUnlessCurrent(engine::Animator& animator, std::string_view state) {
    if (animator.GetCurrentAnimatorStateInfo(0).IsName(state)) return;
    animator.CrossFade(std::string(state), kAICrossFade);
}

}  // namespace game
