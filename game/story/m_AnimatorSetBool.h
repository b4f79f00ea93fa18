#pragma once
#include <string>

#include "engine/animation/StateMachineBehaviour.h"

namespace game {

// On an animator state: holds a bool of the animator at one value on entering, another while the
// state plays and a third on leaving (a state that owns the flag, such as an action's "Action").
class m_AnimatorSetBool : public engine::StateMachineBehaviour {
public:
    std::string BoolString = "StickToGround";
    bool BoolEnterValue = false;
    bool BoolUpdate = false;
    bool BoolExitValue = false;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
};

}  // namespace game
