#pragma once
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/core/Asset.h"

namespace engine {

class Animator;

// Code attached to a controller state. Designers list them on a state by type name with their fields;
// each Animator gets its own copy of each (so a behaviour may keep per-character data).
// Enter: the frame the state starts playing; Update: every later frame it plays (also as a
// transition's source or destination); Exit: the frame it stops; Move: after the root motion of
// every frame it plays. The state's normalised time is in `state`.
class StateMachineBehaviour : public Asset {
public:
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void OnStateMove(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
};

}  // namespace engine
