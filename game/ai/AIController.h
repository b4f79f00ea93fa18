#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class LookAtIK;
class NavMeshAgent;
class ParticleSystem;
}  // namespace engine

namespace game {

class AIState;
class TimelineController;
class CharacterController;
class WayPointGenerator;

// Drives one walking AI: a navigation agent on a child plans the path, and its velocity is fed to
// the AI's own CharacterController as the move input, so the body walks by its own locomotion.
// Runs the current AIState every frame once the game manager (and so the player) is found.
class AIController : public engine::Component {
public:
    // Designer fields.
    std::shared_ptr<AIState> CurrentState;   // the state that runs now; the designer sets the first one
    std::shared_ptr<AIState> RemainInState;  // sentinel: a transition choosing it leaves the state as it is
    engine::Ref<WayPointGenerator> Waypoints;  // the patrol route
    engine::Ref<engine::Transform> Eyes;       // where sight rays start
    engine::Ref<engine::Transform> target;     // where the agent is sent
    float StoppingDistance = 2;                // metres, written into the agent every frame
    engine::Ref<engine::ParticleSystem> DetectionParticle;  // optional, shown while looking around
    bool Debug = false;                        // editor-only drawing of the current state; no run-time effect
    engine::Ref<TimelineController> m_TimlineController;  // the caught cut-scene Caught plays

    // Run-time state.
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<CharacterController> character;
    int CurrentWaypoint = 0;
    bool Stay = false;            // waiting at a waypoint; holds the agent
    bool Reacting = false;        // a reaction plays; holds the agent
    bool LookingAround = false;   // mirrors the animator's "LookingAround"
    bool SingleReaction = false;  // a one-shot reaction ran since the last state change
    engine::Ref<engine::Transform> Player;
    engine::Ref<engine::Animator> m_Animator;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void SetTarget(engine::Transform* t) { target = engine::Ref<engine::Transform>(t); }
    void SetTargetPlayer();
    bool TargetisPlayer() const;
    // Changes the state unless next is RemainInState (by identity); a change clears the reaction flags.
    void TransitionToState(const std::shared_ptr<AIState>& next);
    void OnStateExit();
    bool StopAgent() const { return Stay || Reacting; }
    bool ReachDestination() const;
    void PatrolWaypointStay();
    void OverideWaypoints(WayPointGenerator* w);
    // Plays the caught cut-scene; asked every tick while the caught state lasts.
    void Caught();
    engine::Vec3 DirFromAngel(float angleInDegrees, bool angleIsGlobal) const;

    bool detecting() const { return Detect; }
    bool initialised() const { return Init; }

    // Load-time check: what the states reachable from CurrentState need that this AI lacks.
    std::string MissingSetUp() const;

private:
    engine::Routine FindPlayer();
    engine::Routine WaypointStay(float seconds);
    engine::Ref<engine::LookAtIK> LookAt;
    bool Detect = false;
    bool Init = false;
    bool warnedNoCutscene_ = false;
};

}  // namespace game
