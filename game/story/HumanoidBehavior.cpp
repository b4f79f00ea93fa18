/*
 * Plays scripted actions on the object's animator and passes their animation events to the event
 * list in AnimationTriggers. That reference is only read here: the code that starts an action has
 * to hand it over, or the event ends in a warning.
 */
#include "game/story/HumanoidBehavior.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/story/ActionTrigger.h"
#include "game/story/AnimationEventTriggers.h"

namespace game {

using namespace engine;

namespace {
constexpr float kActionFade = 0.1f;  // seconds, fixed time
}

// Looks the animator up on first need, so an action requested before Start can still play. A
// failed lookup is repeated at the next call, and the result may be null.
Animator* HumanoidBehavior::Anim() {
    if (!m_Animator) m_Animator.Reset(GetComponent<Animator>());
    return m_Animator.get();
}

void HumanoidBehavior::Start() {
    Anim();
    SetDefaultState();
}

void HumanoidBehavior::SetAction(const std::string& action, ActionTrigger* trigger) {
    // Recorded before the animator check, so the action and its trigger change even when nothing
    // can be played.
    ActionPerforming = action;
    CurrentTrigger.Reset(trigger);
    Animator* a = Anim();
    if (!a) {
        Log::Warning("HumanoidBehavior on '" + gameObject()->transform()->Path() + "' has no Animator to play '" + action + "'");
        return;
    }
    a->CrossFadeInFixedTime(action, kActionFade);
    a->SetBool("Action", true);
}

// Only the animator is changed: ActionPerforming, CurrentTrigger and AnimationTriggers keep their
// last values.
void HumanoidBehavior::StopAction() {
    if (Animator* a = Anim()) {
        a->SetBool("Action", false);
        a->CrossFadeInFixedTime("None", kActionFade);
    }
}

// Goes through the default trigger's own SetAction rather than this class's. Without a default
// action the current one simply carries on.
void HumanoidBehavior::SetDefaultState() {
    if (DefaultAction) DefaultAction->SetAction();
}

void HumanoidBehavior::ActionEvents(std::string str) {
    if (!AnimationTriggers) {
        Log::Warning("HumanoidBehavior on '" + gameObject()->transform()->Path() + "': animation event '" + str +
                     "' with no action's event list handed over");
        return;
    }
    AnimationTriggers->EventTrigger(std::move(str));
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "HumanoidBehavior", [](engine::TypeRegistry& r) {
    r.Component<HumanoidBehavior>("HumanoidBehavior")
        .Field("CharacterName", &HumanoidBehavior::CharacterName)
        .Field("DefaultAction", &HumanoidBehavior::DefaultAction)
        .Method("StopAction", &HumanoidBehavior::StopAction)
        .Method("SetDefaultState", &HumanoidBehavior::SetDefaultState)
        .Method("ActionEvents", &HumanoidBehavior::ActionEvents);
});
}  // namespace

}  // namespace game
