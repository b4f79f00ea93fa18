/*
 * Writes one animator bool at three moments of a state's life, each with its own configured value.
 * The callbacks share no state beyond the fields, so the last one to run decides what the bool
 * holds.
 */
#include "game/story/m_AnimatorSetBool.h"

#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void m_AnimatorSetBool::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) { animator.SetBool(BoolString, BoolEnterValue); }
// Written on every update, so a change made elsewhere during the state lasts only until the next
// one, and BoolEnterValue holds only until the first.
void m_AnimatorSetBool::OnStateUpdate(Animator& animator, const AnimatorStateInfo&, int) { animator.SetBool(BoolString, BoolUpdate); }
void m_AnimatorSetBool::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) { animator.SetBool(BoolString, BoolExitValue); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "m_AnimatorSetBool", [](engine::TypeRegistry& r) {
    r.Asset<m_AnimatorSetBool>("m_AnimatorSetBool")
        .Base<StateMachineBehaviour>()
        .Field("BoolString", &m_AnimatorSetBool::BoolString)
        .Field("BoolEnterValue", &m_AnimatorSetBool::BoolEnterValue)
        .Field("BoolUpdate", &m_AnimatorSetBool::BoolUpdate)
        .Field("BoolExitValue", &m_AnimatorSetBool::BoolExitValue);
});
}  // namespace

}  // namespace game
