#pragma once
#include "engine/animation/AnimationCurve.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class AIController;

// On an AI's animator state: turns the AI about the vertical axis toward the player while the
// state plays, at a rate shaped by Curve over the state's normalised time.
class AnimatorRotateToTarget : public engine::StateMachineBehaviour {
public:
    float RotationSpeed = 5;     // slerp factor per second
    engine::AnimationCurve Curve;  // times RotationSpeed, over normalised time 0..1

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateMove(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;

    // Run-time state: the AI this copy of the behaviour turns, found on entering the state.
    engine::Ref<AIController> controller;
};

}  // namespace game
