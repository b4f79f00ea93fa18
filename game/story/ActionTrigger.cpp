/*
 * Starts and stops a scripted action on a humanoid and moves it onto a spot over several frames.
 * SetAction resolves the actor, starts the state and joins the frame list if a spot is set.
 * TickUpdate then places the body until its time is up and leaves the list by itself. The timer
 * and PositionSet carry the progress between frames, so SetAction resets both first.
 */
#include "game/story/ActionTrigger.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/story/AnimationEventTriggers.h"
#include "game/story/HumanoidBehavior.h"
#include "game/story/StateIK.h"

namespace game {

using namespace engine;

// An assigned Behavior wins. Otherwise the hero's is looked up and kept in Behavior; if the
// manager or hero is not there yet, the next call tries again.
HumanoidBehavior* ActionTrigger::Actor() {
    if (IsPlayer && !Behavior)
        if (GameManager* gm = GameManager::Instance(); gm && gm->Player)
            Behavior.Reset(gm->Player->GetComponent<HumanoidBehavior>());
    return Behavior.get();
}

void ActionTrigger::SetAction() { SetAction(ActionToPerform); }

void ActionTrigger::SetAction(std::string s) {
    // Left true from an earlier run, this would make TickUpdate return before moving anything.
    PositionSet = false;
    timer = 0;
    HumanoidBehavior* actor = Actor();
    if (!actor) {
        Log::Error("ActionTrigger on '" + gameObject()->transform()->Path() + "' has no HumanoidBehavior to perform '" + s +
                   "'" + (IsPlayer ? " (the hero has none)" : ""));
        return;
    }
    actor->SetAction(s, this);
    if (AnimationEvents) actor->AnimationTriggers = AnimationEvents;
    if (Ik) Ik->SetIk(true);
    if (TeleportPosition) AddUpdate();
    // Comes last, so listeners run after the state, events and hand pose are set, and not at all
    // without an actor.
    OnActionStart.Invoke();
}

void ActionTrigger::StopAction() {
    if (HumanoidBehavior* actor = Actor()) actor->StopAction();
    if (Ik) Ik->SetIk(false);
    OnActionStop.Invoke();
}

void ActionTrigger::AddUpdate() {
    if (onFrameList) return;  // a restart while placing only resets the timer
    AddToFrameList(this, this);
    onFrameList = true;
}

// The flag lets TickUpdate, OnDisable and OnDestroy all call this; only the first call after
// AddUpdate touches the list.
void ActionTrigger::RemoveUpdate() {
    if (!onFrameList) return;
    RemoveFromFrameList(this, this);
    onFrameList = false;
}

void ActionTrigger::TickUpdate() {
    if (PositionSet) return;
    // SetAction has already filled Behavior through Actor(), so no lookup is needed here. If the
    // humanoid or the spot goes away midway, placing ends.
    HumanoidBehavior* actor = Behavior.get();
    Transform* spot = TeleportPosition.get();
    if (!actor || !spot) {
        RemoveUpdate();
        return;
    }
    Transform* body = actor->transform();
    const float dt = Time::deltaTime();
    if (!Lerp) {
        body->SetPositionAndRotation(spot->position(), spot->rotation());
    } else {
        // Each frame closes a share of the remaining gap: 0.02 s at LerpSpeed 2 gives 0.04, or 4%.
        // The clamp stops a long frame from overshooting: 0.6 s would give 1.2.
        const float k = std::clamp(dt * LerpSpeed, 0.0f, 1.0f);
        body->SetPositionAndRotation(glm::mix(body->position(), spot->position(), k),
                                     glm::slerp(body->rotation(), spot->rotation(), k));
    }
    timer += dt;
    // Checked after the move, so even one very long frame places the body once. Snapping for 0.5 s
    // at 0.02 s a frame takes about 25 frames.
    if (timer >= (Lerp ? PositionLerpTimer : PositionSetTimer)) {
        PositionSet = true;
        RemoveUpdate();
    }
}

namespace {
// SetAction has two overloads, so each cast picks the one to register. The two placing durations
// are not registered and keep their defaults unless code changes them.
const engine::TypeRegistrar registrar(kGameTypes, "ActionTrigger", [](engine::TypeRegistry& r) {
    r.Component<ActionTrigger>("ActionTrigger")
        .Field("IsPlayer", &ActionTrigger::IsPlayer)
        .Field("ActionToPerform", &ActionTrigger::ActionToPerform)
        .Field("Behavior", &ActionTrigger::Behavior)
        .Field("AnimationEvents", &ActionTrigger::AnimationEvents)
        .Field("TeleportPosition", &ActionTrigger::TeleportPosition)
        .Field("Lerp", &ActionTrigger::Lerp)
        .Field("LerpSpeed", &ActionTrigger::LerpSpeed)
        .Field("Ik", &ActionTrigger::Ik)
        .Field("OnActionStart", &ActionTrigger::OnActionStart)
        .Field("OnActionStop", &ActionTrigger::OnActionStop)
        .Method("SetAction", static_cast<void (ActionTrigger::*)()>(&ActionTrigger::SetAction))
        .Method("SetAction", static_cast<void (ActionTrigger::*)(std::string)>(&ActionTrigger::SetAction))
        .Method("StopAction", &ActionTrigger::StopAction);
});
}  // namespace

}  // namespace game
