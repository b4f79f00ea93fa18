#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace game {

class ActionTrigger;
class AnimationEventTriggers;

// A humanoid that performs scripted actions (named animation states) for triggers, dialogues and
// rescues, and forwards its action animations' events.
class HumanoidBehavior : public engine::Component {
public:
    std::string CharacterName;             // the name a dialogue shows
    engine::Ref<ActionTrigger> DefaultAction;  // played at the first frame and when the default state returns

    // Run-time state.
    std::string ActionPerforming;          // the state of the action now playing
    engine::Ref<ActionTrigger> CurrentTrigger;
    engine::Ref<engine::Animator> m_Animator;  // the one on this object, found at the first frame
    engine::Ref<AnimationEventTriggers> AnimationTriggers;  // handed over by the last action

    void Start() override;

    // Cross-fades to the state `action` over 0.1 s and sets the bool "Action".
    virtual void SetAction(const std::string& action, ActionTrigger* trigger);
    void StopAction();
    void SetDefaultState();
    // Animation events of action clips call this by name.
    void ActionEvents(std::string str);

private:
    engine::Animator* Anim();
};

}  // namespace game
