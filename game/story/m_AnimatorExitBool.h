#pragma once
#include <string>

#include "engine/animation/StateMachineBehaviour.h"

namespace game {

// On an animator state: clears a bool of the animator when the state is left.
class m_AnimatorExitBool : public engine::StateMachineBehaviour {
public:
    std::string BoolString;

    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
};

}  // namespace game
