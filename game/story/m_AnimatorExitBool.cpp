/*
 * Resets the animator bool named by BoolString as a state is left, and registers the behaviour as
 * an asset type based on StateMachineBehaviour, with that name as its one editable field.
 */
#include "game/story/m_AnimatorExitBool.h"

#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

void m_AnimatorExitBool::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    animator.SetBool(BoolString, false);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "m_AnimatorExitBool", [](engine::TypeRegistry& r) {
    r.Asset<m_AnimatorExitBool>("m_AnimatorExitBool").Base<engine::StateMachineBehaviour>().Field("BoolString", &m_AnimatorExitBool::BoolString);
});
}  // namespace

}  // namespace game
