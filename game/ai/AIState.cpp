/*
 * Runs one state for whichever controller is passed in: the actions first, then the transitions,
 * so conditions see what the actions just did. Its results are written to the controller, which is
 * why one asset can serve several AIs.
 */
#include "game/ai/AIState.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/ai/AIAction.h"
#include "game/ai/AICondition.h"
#include "game/ai/AIController.h"

namespace game {

void AIState::UpdateState(AIController& controller) {
    DoAction(controller);
    CheckTransition(controller);
}

void AIState::DoAction(AIController& controller) {
    for (auto& a : Actions) a->Act(controller);
}

void AIState::CheckTransition(AIController& controller) {
    // If row 0 picks a new state and row 1 picks the sentinel, row 0's choice stands. A change
    // also clears the reaction flags before the next row's condition is asked.
    for (auto& t : Transitions) controller.TransitionToState(t.Condition->Condition(controller) ? t.TrueState : t.FalseState);
}

void AIState::UpdateStateGizmos(AIController& controller) {
    for (auto& a : Actions) a->DrawGizmos(controller);
    for (auto& t : Transitions) t.Condition->DrawGizmos(controller);
}

// Names the first empty slot, for example "Transitions[1].TrueState is empty". The methods above
// dereference actions and conditions unchecked and depend on this.
std::string AIState::Validate() {
    for (size_t i = 0; i < Actions.size(); ++i)
        if (!Actions[i]) return "Actions[" + std::to_string(i) + "] is empty";
    for (size_t i = 0; i < Transitions.size(); ++i) {
        const AITransition& t = Transitions[i];
        const char* empty = !t.Condition ? "Condition" : !t.TrueState ? "TrueState" : !t.FalseState ? "FalseState" : nullptr;
        if (empty) return "Transitions[" + std::to_string(i) + "]." + empty + " is empty";
    }
    return {};
}

// States can hold each other through shared_ptr in a cycle, which reference counting alone would
// never free; clearing the lists breaks it.
void AIState::ReleaseAssetLinks() {
    Actions.clear();
    Transitions.clear();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "AIState", [](engine::TypeRegistry& r) {
    r.Asset<AIState>("AIState").IsolateLoadErrors().Field("Actions", &AIState::Actions).Field("Transitions", &AIState::Transitions);
});
}  // namespace
}  // namespace game
