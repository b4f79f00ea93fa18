#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/IUpdateOptimizer.h"

namespace game {

class AnimationEventTriggers;
class HumanoidBehavior;
class StateIK;

// A scripted action: the humanoid plays the named state and, with a spot set, is snapped (or
// glided) onto it. It is on the game manager's frame list only while it places the humanoid.
class ActionTrigger : public engine::Component, public IUpdateOptimizer {
public:
    bool IsPlayer = false;                       // the hero acts (found through the game manager when Behavior is empty)
    std::string ActionToPerform = "None";        // animation state name
    engine::Ref<HumanoidBehavior> Behavior;
    engine::Ref<AnimationEventTriggers> AnimationEvents;  // handed to the humanoid for the action's events
    engine::Ref<engine::Transform> TeleportPosition;      // the spot; none: the humanoid stays where it is
    bool Lerp = false;                           // glide onto the spot instead of snapping
    float LerpSpeed = 2;                         // glide rate, per second
    engine::Ref<StateIK> Ik;                     // hand pose switched on for the action; may be empty
    engine::EventList OnActionStart;
    engine::EventList OnActionStop;

    // Run-time state.
    float PositionSetTimer = 0.5f;   // seconds the snap is repeated (root motion cannot drift it meanwhile)
    float PositionLerpTimer = 2.0f;  // seconds the glide runs
    bool PositionSet = false;
    float timer = 0;                 // seconds since the action started
    bool onFrameList = false;

    void SetAction();
    void SetAction(std::string s);
    void StopAction();

    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
    void OnDisable() override { RemoveUpdate(); }
    void OnDestroy() override { RemoveUpdate(); }

private:
    HumanoidBehavior* Actor();
};

}  // namespace game
