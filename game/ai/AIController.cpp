/*
 * Steers one AI and runs its state machine. Start collects the components and launches FindPlayer,
 * and Update does nothing until that routine sets Init. Each Update then moves the body by the
 * agent's velocity, exchanges flags with the animator, and last lets CurrentState act, so a target
 * or state chosen there shapes the next frame's movement. FixedUpdate keeps the agent beside the
 * body. Stay and Reacting are the shared flags that hold the agent, and the state assets change
 * them through the methods here.
 */
#include "game/ai/AIController.h"

#include <cmath>
#include <set>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/LookAtIK.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/GameModule.h"
#include "game/ai/AIAction.h"
#include "game/ai/AICondition.h"
#include "game/ai/AIState.h"
#include "game/ai/WayPointGenerator.h"
#include "game/ai/WaypointPatrolTimer.h"
#include "game/core/GameManager.h"
#include "game/cutscenes/TimelineController.h"
#include "game/player/CharacterController.h"

namespace game {

using namespace engine;

namespace {
// Farther than this (metres) between the body and its agent, the agent is teleported back.
constexpr float kAgentWarpDistance = 0.5f;

Transform* PlayerTransform() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->Player ? gm->Player->transform() : nullptr;
}
}  // namespace

void AIController::Start() {
    agent = Ref<NavMeshAgent>(gameObject()->GetComponentInChildren<NavMeshAgent>(true));
    character = Ref<CharacterController>(GetComponent<CharacterController>());
    // Takes the first LookAtIK found below a direct child, in child order; one on this object
    // itself is not considered.
    for (Transform* ch : transform()->children())
        if (auto* ik = ch->gameObject()->GetComponentInChildren<LookAtIK>(true)) {
            LookAt = Ref<LookAtIK>(ik);
            break;
        }
    if (agent) {
        agent->setEnabled(true);
        if (agent->gameObject() != gameObject()) agent->transform()->SetParent(transform());
        // The agent moves its own transform but does not turn it; FixedUpdate ties that transform
        // back to the body.
        agent->updateRotation = false;
        agent->updatePosition = true;
    }
    m_Animator = Ref<Animator>(GetComponent<Animator>());
    CurrentWaypoint = 0;
    Stay = false;
    StartRoutine(FindPlayer());
}

// Waits frame by frame for a GameManager, then replaces whatever target held with the player. If
// the manager has no player, target is left empty but Init is still set, so the states run and
// TargetisPlayer answers false.
Routine AIController::FindPlayer() {
    while (!GameManager::Instance()) co_await NextFrame{};
    GameManager* gm = GameManager::Instance();
    Transform* p = gm->Player ? gm->Player->transform() : nullptr;
    target = Ref<Transform>(p);
    Player = Ref<Transform>(p);
    if (LookAt) LookAt->target = gm->PlayerLookAtTarget;
    Init = true;
}

void AIController::Update() {
    if (!Init) return;
    // Movement: the agent steers, the body walks.
    bool walking = false;
    if (target && agent) {
        agent->isStopped = StopAgent();
        agent->SetDestination(target->position());
        // Written before ReachDestination is called, because that method compares against the
        // agent's own stoppingDistance.
        agent->stoppingDistance = StoppingDistance;
        if (!ReachDestination()) {
            if (character) character->Move(agent->velocity(), false, 0, false);
            walking = true;
        }
    }
    // The character gets at most one Move per frame: the agent's velocity above, or zero here when
    // the goal is reached or there is no target or agent.
    if (!walking && character) character->Move(Vec3(0.0f), false, 0, false);
    // Animation sync: "Detect" gets the value of the previous frame's look-at step.
    if (m_Animator) {
        // Read after the movement step, so an "Interacting" that turns on now holds the agent from
        // the next frame. With an animator present, this also overwrites any Reacting value set
        // since the last frame.
        Reacting = m_Animator->GetBool("Interacting");
        LookingAround = m_Animator->GetBool("LookingAround");
        m_Animator->SetBool("Detect", Detect);
    }
    if (DetectionParticle && DetectionParticle->gameObject()->activeSelf() != LookingAround)
        DetectionParticle->gameObject()->SetActive(LookingAround);
    // Detection means that the target is the player, not that a sight test passed; whatever sets
    // the target decides it.
    Detect = TargetisPlayer();
    if (LookAt) LookAt->weight = Detect ? 1.0f : 0.0f;
    // The state is read once: a transition that changes it takes effect from the next tick.
    if (std::shared_ptr<AIState> state = CurrentState) state->UpdateState(*this);
}

void AIController::FixedUpdate() {
    // An agent on this same object shares the body's transform, so there is nothing to bring back
    // together.
    if (!agent || agent->gameObject() == gameObject()) return;
    Vec3 body = transform()->position();
    // A gap of 0.6 warps the agent to the body; a gap of 0.3 only sets its transform position.
    if (glm::length(body - agent->transform()->position()) > kAgentWarpDistance)
        agent->Warp(body);
    else
        agent->transform()->setPosition(body);
}

void AIController::SetTargetPlayer() { target = Ref<Transform>(PlayerTransform()); }

bool AIController::TargetisPlayer() const {
    Transform* p = PlayerTransform();
    // The test of p matters: without it, an empty target and a missing player would compare equal
    // as null and count as detection.
    return p && target.get() == p;
}

// Only the sentinel is ignored. Passing the state that already runs still clears both flags.
// Update holds its own shared_ptr to the running state, so replacing CurrentState here in the
// middle of a tick does not destroy it.
void AIController::TransitionToState(const std::shared_ptr<AIState>& next) {
    if (next == RemainInState) return;
    CurrentState = next;
    Reacting = false;
    SingleReaction = false;
}

void AIController::OnStateExit() {
    Reacting = false;
    SingleReaction = false;
}

// True only once the agent has a finished path, is within its stopping distance and has come to
// rest. With a stopping distance of 2, a remaining distance of 1.5 still gives false while the
// velocity is not zero. A partial or invalid path never counts as reached.
bool AIController::ReachDestination() const {
    if (!agent) return false;
    // Tested before the distance, which does not describe the new path while that is still being
    // computed.
    if (agent->pathPending()) return false;
    if (agent->remainingDistance() > agent->stoppingDistance) return false;
    Vec3 v = agent->velocity();
    if (agent->hasPath() && glm::dot(v, v) != 0.0f) return false;
    return agent->pathStatus() == NavMeshPathStatus::PathComplete;
}

// Raises Stay at once, which makes StopAgent true, and leaves it to the WaypointStay routine to
// lower it after the waypoint's waitTimer seconds.
void AIController::PatrolWaypointStay() {
    Stay = true;
    float wait = 0;
    WaypointPatrolTimer* timer = nullptr;
    // With four waypoints, indices 0 to 3 pass. An index of 4 or -1, an unset route or an empty
    // slot leaves timer null, so the error is logged and the wait is 0.
    if (Waypoints && CurrentWaypoint >= 0 && size_t(CurrentWaypoint) < Waypoints->waypoints.size())
        if (GameObject* w = Waypoints->waypoints[size_t(CurrentWaypoint)].get()) timer = w->GetComponent<WaypointPatrolTimer>();
    if (timer)
        wait = timer->waitTimer;
    else
        Log::Error("AIController on '" + gameObject()->DisplayName() + "': waypoint " + std::to_string(CurrentWaypoint) +
                   " of its route has no WaypointPatrolTimer; it waits no time");
    StartRoutine(WaypointStay(wait));
}

Routine AIController::WaypointStay(float seconds) {
    co_await WaitForSeconds{seconds};
    Stay = false;
}

void AIController::OverideWaypoints(WayPointGenerator* w) {
    // An index from the old route could lie outside the new one, so the patrol starts again at the
    // first waypoint.
    CurrentWaypoint = 0;
    Waypoints = Ref<WayPointGenerator>(w);
    Stay = false;
}

// Gives a flat unit direction, with angles measured from +Z towards +X: global 0 gives (0, 0, 1)
// and global 90 gives (1, 0, 0). A local angle first has the body's heading added, so for a body
// facing +X, local 0 also gives (1, 0, 0).
Vec3 AIController::DirFromAngel(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) {
        Vec3 f = transform()->forward();
        angleInDegrees += std::atan2(f.x, f.z) / 0.017453292f;
    }
    float a = angleInDegrees * 0.017453292f;
    return {std::sin(a), 0.0f, std::cos(a)};
}

// Reports the first thing missing, or an empty string. It looks the components up itself because
// the character and agent fields are filled only by Start.
std::string AIController::MissingSetUp() const {
    if (!GetComponent<CharacterController>()) return "no CharacterController on it";
    if (!gameObject()->GetComponentInChildren<NavMeshAgent>(true)) return "no NavMeshAgent on it or its children";
    // Every state the machine can reach, each once (states may lead to each other in a cycle).
    std::set<const AIState*> seen;
    std::vector<const AIState*> open;
    auto visit = [&](const std::shared_ptr<AIState>& s) {
        // The sentinel is skipped because it is never entered. The insert into seen ends cycles:
        // if A leads to B and B back to A, the second insert of A fails and A is not queued again.
        if (s && s != RemainInState && seen.insert(s.get()).second) open.push_back(s.get());
    };
    visit(CurrentState);
    while (!open.empty()) {
        const AIState* s = open.back();
        open.pop_back();
        // Actions and conditions are used here without a null check; AIState::Validate is what
        // reports empty slots.
        for (const auto& a : s->Actions)
            if (std::string m = a->MissingFor(*this); !m.empty()) return a->assetPath() + " in state " + s->assetPath() + ": " + m;
        for (const auto& t : s->Transitions) {
            if (std::string m = t.Condition->MissingFor(*this); !m.empty())
                return t.Condition->assetPath() + " in state " + s->assetPath() + ": " + m;
            visit(t.TrueState);
            visit(t.FalseState);
        }
    }
    return {};
}

void AIController::Caught() {
    if (m_TimlineController) {
        m_TimlineController->Play();
    } else if (!warnedNoCutscene_) {
        // Caught is asked every tick, so this flag limits the error to one log line per AI.
        warnedNoCutscene_ = true;
        Log::Error("AIController on '" + transform()->Path() + "' caught the player but has no m_TimlineController; no cut-scene plays");
    }
}

namespace {
const TypeRegistrar registrar(kGameTypes, "AIController", [](TypeRegistry& r) {
    r.Component<AIController>("AIController")
        .Field("CurrentState", &AIController::CurrentState)
        .Field("RemainInState", &AIController::RemainInState)
        .Field("Waypoints", &AIController::Waypoints)
        .Field("Eyes", &AIController::Eyes)
        .Field("target", &AIController::target)
        .Field("StoppingDistance", &AIController::StoppingDistance)
        .Field("DetectionParticle", &AIController::DetectionParticle)
        .Field("Debug", &AIController::Debug)
        .Field("m_TimlineController", &AIController::m_TimlineController)
        .Check(&AIController::MissingSetUp)
        .Method("SetTarget", &AIController::SetTarget)
        .Method("SetTargetPlayer", &AIController::SetTargetPlayer)
        .Method("TransitionToState", &AIController::TransitionToState)
        .Method("OnStateExit", &AIController::OnStateExit)
        .Method("PatrolWaypointStay", &AIController::PatrolWaypointStay)
        .Method("OverideWaypoints", &AIController::OverideWaypoints)
        .Method("Caught", &AIController::Caught);
});
}  // namespace

}  // namespace game
