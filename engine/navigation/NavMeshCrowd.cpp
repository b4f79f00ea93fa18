// The crowd: agents placed on the navmesh, their paths, and one step of their movement.
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshService.h"
#include "internal/NavMeshServiceImpl.h"

namespace engine {

using namespace navigation_detail;

namespace {

constexpr float kResume = 0.1f;      // metres of margin around the final braking stretch
constexpr float kArriveSlack = 1e-4f; // metres short of the stopping point that count as there
constexpr float kZero = 1e-3f;       // metres: remaining distances below this read 0
constexpr float kMoved = 1e-4f;      // metres: transform moves below this are our own rounding

std::string AgentName(const NavMeshAgent& a) {
    return a.gameObject() ? a.gameObject()->transform()->Path() : std::string("?");
}

}  // namespace

int NavMeshService::Impl::FilterSlot(int mask) {
    for (size_t i = 0; i < filterMasks.size(); ++i)
        if (filterMasks[i] == mask) return int(i);
    if (int(filterMasks.size()) >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (!warnedFilters) Log::Warning("NavMeshAgent: more than 16 different area masks; extra ones walk all areas");
        warnedFilters = true;
        return 0;
    }
    filterMasks.push_back(mask);
    if (crowd) SetupFilter(*crowd->getEditableFilter(int(filterMasks.size()) - 1), mask);
    return int(filterMasks.size()) - 1;
}

const dtQueryFilter* NavMeshService::Impl::AgentFilter(const NavMeshAgent& a) {
    return crowd->getFilter(FilterSlot(a.areaMask));
}

void NavMeshService::Impl::DropCrowd() {
    for (auto& a : agents)
        if (a) a->crowdIndex_ = -1;
    crowd.reset();
}

float NavMeshService::Impl::MaxAgentRadius() const {
    float r = 1.0f;
    for (auto& a : agents)
        if (a) r = std::max(r, a->radius);
    return r;
}

void NavMeshService::Impl::BuildCrowd(int capacity) {
    // Remember where placed agents are, then add them to a fresh crowd.
    std::vector<std::pair<NavMeshAgent*, Vec3>> placed;
    for (auto& a : agents)
        if (a && a->crowdIndex_ >= 0 && crowd) placed.emplace_back(a.get(), FromF(crowd->getAgent(a->crowdIndex_)->npos));
    DropCrowd();
    if (!nav) return;
    crowd.reset(dtAllocCrowd());
    crowdRadius = MaxAgentRadius();
    if (!crowd || !crowd->init(capacity, crowdRadius, nav.get())) {
        crowd.reset();
        Log::Error("navmesh: out of memory for " + std::to_string(capacity) + " agents");
        return;
    }
    crowdCapacity = capacity;
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, crowd->getObstacleAvoidanceParams(0), sizeof(p));
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};  // divs, rings, depth
    for (int i = 0; i < 4; ++i) {
        p.velBias = 0.5f;
        p.horizTime = 1.0f;  // seconds ahead that walls and agents are avoided; longer crawls near walls
        p.adaptiveDivs = levels[i][0];
        p.adaptiveRings = levels[i][1];
        p.adaptiveDepth = levels[i][2];
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    if (filterMasks.empty()) filterMasks.push_back(NavArea::kAllAreas);
    for (size_t i = 0; i < filterMasks.size(); ++i) SetupFilter(*crowd->getEditableFilter(int(i)), filterMasks[i]);
    for (auto& a : agents)
        if (a) a->sent_ = {};
    for (auto& [agent, pos] : placed) Place(*agent, pos);
    for (auto& a : agents)
        if (a && a->crowdIndex_ < 0) TryPlace(*a);
}

dtCrowdAgentParams NavMeshService::Impl::ParamsFor(NavMeshAgent& a) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(0.0f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = (a.isStopped || a.braking_) ? 0.0f : std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    const int quality = int(a.obstacleAvoidanceType);
    if (quality > 0) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(std::min(quality, 4) - 1);
    }
    p.queryFilterType = static_cast<unsigned char>(FilterSlot(a.areaMask));
    return p;
}

void NavMeshService::Impl::SyncParams(NavMeshAgent& a) {
    const float maxSpeed = (a.isStopped || a.braking_) ? 0.0f : a.speed;
    const int filter = FilterSlot(a.areaMask);
    const auto& s = a.sent_;
    if (s.radius == a.radius && s.height == a.height && s.acceleration == a.acceleration && s.speed == maxSpeed &&
        s.avoidance == int(a.obstacleAvoidanceType) && s.filter == filter)
        return;
    if (a.radius > crowdRadius) {  // the crowd's neighbour grid is sized for the largest agent
        BuildCrowd(crowdCapacity);
        if (a.crowdIndex_ < 0) return;
    }
    dtCrowdAgentParams p = ParamsFor(a);
    crowd->updateAgentParameters(a.crowdIndex_, &p);
    a.sent_ = {a.radius, a.height, a.acceleration, maxSpeed, int(a.obstacleAvoidanceType), filter};
}

Vec3 NavMeshService::Impl::PlacementExtents(const NavMeshAgent& a) const {
    return Vec3(std::max(a.radius * 2, 1.0f), std::max(a.height, 2.0f), std::max(a.radius * 2, 1.0f));
}

// Adds the agent to the crowd at the navmesh point nearest pos; re-plans to its destination.
bool NavMeshService::Impl::Place(NavMeshAgent& a, const Vec3& pos) {
    if (!crowd) return false;
    dtPolyRef ref;
    float at[3];
    if (!Nearest(pos, PlacementExtents(a), AgentFilter(a), ref, at)) return false;
    if (a.radius > crowdRadius) {
        BuildCrowd(crowdCapacity);  // re-places everyone, possibly this agent from its transform
        if (!crowd) return false;
    }
    if (a.crowdIndex_ >= 0) crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    dtCrowdAgentParams p = ParamsFor(a);
    int idx = crowd->addAgent(at, &p);
    if (idx < 0) {  // full: grow (the rebuild may place this agent from its transform; redo it here)
        BuildCrowd(crowdCapacity * 2);
        if (!crowd) return false;
        if (a.crowdIndex_ >= 0) crowd->removeAgent(a.crowdIndex_);
        a.crowdIndex_ = -1;
        idx = crowd->addAgent(at, &p);
        if (idx < 0) return false;
    }
    a.crowdIndex_ = idx;
    a.sent_ = {};
    a.warnedOffMesh_ = false;
    a.position_ = OnSurface(at);
    a.velocity_ = Vec3(0.0f);
    if (a.updatePosition && a.gameObject()) {
        a.transform()->setPosition(a.position_);
        a.lastWritten_ = a.transform()->position();
    }
    if (a.hasDestination_ && !Request(a, a.destination_, true)) {
        a.hasDestination_ = a.pending_ = a.resolved_ = false;  // the destination left the navmesh
        a.status_ = NavMeshPathStatus::PathInvalid;
    }
    return true;
}

bool NavMeshService::Impl::TryPlace(NavMeshAgent& a) {
    if (!a.gameObject()) return false;
    return Place(a, a.updatePosition ? a.transform()->position() : a.position_);
}

void NavMeshService::Impl::WarnOffMesh(NavMeshAgent& a) {
    if (!nav) {
        if (!warnedNoMesh) Log::Warning("no navmesh: agents are not on the navmesh");
        warnedNoMesh = true;
        return;
    }
    if (!a.warnedOffMesh_) Log::Warning("NavMeshAgent on '" + AgentName(a) + "': not on navmesh");
    a.warnedOffMesh_ = true;
}

void NavMeshService::Impl::Unplace(NavMeshAgent& a) {
    if (crowd && a.crowdIndex_ >= 0) crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.velocity_ = Vec3(0.0f);
}

// Asks the crowd for a path to target. userRequest: the game asked (the path reads pending).
bool NavMeshService::Impl::Request(NavMeshAgent& a, const Vec3& target, bool userRequest) {
    dtPolyRef ref;
    float at[3];
    const Vec3 ext = Vec3(std::max(a.radius * 4, 3.0f), std::max(a.height * 2, 4.0f), std::max(a.radius * 4, 3.0f));
    if (!Nearest(target, ext, AgentFilter(a), ref, at)) return false;
    if (!crowd->requestMoveTarget(a.crowdIndex_, ref, at)) return false;
    a.hasDestination_ = true;
    a.targetRef_ = ref;
    a.targetOnMesh_ = FromF(at);
    a.destination_ = OnSurface(at);
    a.braking_ = false;
    a.retarget_ = false;
    if (userRequest) {
        a.pending_ = true;
        a.resolved_ = false;
    }
    return true;
}

// Puts a crowd agent at a new spot without walking there: fresh corridor, no velocity.
void NavMeshService::Impl::Teleport(NavMeshAgent& a, dtPolyRef ref, const float* at, bool keepVelocity) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    ag->corridor.reset(ref, at);
    ag->boundary.reset();
    dtVcopy(ag->npos, at);
    dtVset(ag->disp, 0, 0, 0);
    if (!keepVelocity) {
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        a.velocity_ = Vec3(0.0f);
    }
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->ncorners = 0;
    ag->nneis = 0;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    a.position_ = OnSurface(at);
}

// The game moved the transform since the agent last wrote it.
void NavMeshService::Impl::FollowTransform(NavMeshAgent& a) {
    const Vec3 cur = a.transform()->position();
    if (glm::length(cur - a.lastWritten_) >= kMoved) MoveTo(a, cur);
}

// Continues from cur: along the surface when it is a step from where the agent was, else
// re-placed there keeping the destination. Off the navmesh the agent leaves the crowd.
void NavMeshService::Impl::MoveTo(NavMeshAgent& a, const Vec3& cur) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    const dtQueryFilter* filter = AgentFilter(a);
    float p[3];
    ToF(cur, p);
    if (ag->state == DT_CROWDAGENT_STATE_WALKING && ag->corridor.getPathCount() > 0 &&
        ag->corridor.movePosition(p, query.get(), filter)) {
        const float* np = ag->corridor.getPos();
        if (dtVdist2D(np, p) <= std::max(0.05f, a.radius * 0.25f)) {
            dtVcopy(ag->npos, np);
            a.position_ = OnSurface(np);
            a.lastWritten_ = cur;
            return;
        }
    }
    dtPolyRef ref;
    float at[3];
    if (!Nearest(cur, PlacementExtents(a), filter, ref, at)) {
        Unplace(a);  // carried off the navmesh; placed again once back near it
        WarnOffMesh(a);
        return;
    }
    Teleport(a, ref, at, true);
    a.lastWritten_ = cur;
    if (a.hasDestination_) {
        float t[3];
        ToF(a.targetOnMesh_, t);
        crowd->requestMoveTarget(a.crowdIndex_, a.targetRef_, t);
    }
}

float NavMeshService::Impl::Remaining(NavMeshAgent& a, bool* endVisible) {
    if (endVisible) *endVisible = false;
    if (!a.hasDestination_) return 0;
    if (a.pending_ || a.crowdIndex_ < 0 || !crowd) return INFINITY;
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    if (ag->corridor.getPathCount() == 0) return INFINITY;
    constexpr int kCorners = 32;
    float verts[kCorners * 3];
    unsigned char flags[kCorners];
    dtPolyRef polys[kCorners];
    const int n = ag->corridor.findCorners(verts, flags, polys, kCorners, query.get(), AgentFilter(a));
    float d = 0;
    const float* from = ag->npos;
    for (int i = 0; i < n; ++i) {
        d += dtVdist(from, &verts[i * 3]);
        from = &verts[i * 3];
    }
    const bool end = n == 0 || (flags[n - 1] & DT_STRAIGHTPATH_END);
    if (!end) d += dtVdist(from, ag->corridor.getTarget());  // a lower bound past the corners we looked at
    if (endVisible) *endVisible = end;
    return d < kZero ? 0.0f : d;
}

// Moves the end of a found path to `at` along the surface, keeping the rest of the path.
bool NavMeshService::Impl::Slide(NavMeshAgent& a, dtCrowdAgent& ag, dtPolyRef ref, const float* at) {
    if (ag.corridor.getPathCount() == 0 || !ag.corridor.moveTargetPosition(at, query.get(), AgentFilter(a)))
        return false;
    const float* t = ag.corridor.getTarget();
    if (dtVdist2D(t, at) >= 0.01f || std::fabs(t[1] - at[1]) >= settings.maxClimb + settings.cellHeight) return false;
    ag.targetRef = ag.corridor.getLastPoly();
    dtVcopy(ag.targetPos, t);
    a.targetRef_ = ref;
    a.targetOnMesh_ = FromF(at);
    a.destination_ = OnSurface(at);
    a.status_ = ag.corridor.getLastPoly() == ref ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

// The last stretch to the path end, once it is in straight sight: brake at the agent's
// acceleration to halt exactly at the stopping distance (the crowd alone creeps toward the end
// ever slower, and crawls when the end lies on the navmesh border). Sideways pushes from
// avoidance are kept; velocity is exactly zero once halted.
void NavMeshService::Impl::Arrive(NavMeshAgent& a, dtCrowdAgent& ag, float dt) {
    // The crowd's corners from this step: the end must be the next one (none: standing on it).
    if (ag.ncorners == 0 && ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
        a.braking_ = true;
        dtVset(ag.vel, 0, 0, 0);
        return;
    }
    if (ag.ncorners < 1 || !(ag.cornerFlags[0] & DT_STRAIGHTPATH_END)) {
        a.braking_ = false;
        return;
    }
    const Vec3 pre = a.prePos_;
    const Vec3 end = FromF(ag.corridor.getTarget());
    const float d = glm::length(end - pre);
    const float accel = std::max(a.acceleration, 0.01f);
    const float region = std::max(2 * a.radius, a.speed * a.speed / (2 * accel)) + a.stoppingDistance + kResume;
    if (a.isStopped || d > region) {
        a.braking_ = false;
        return;
    }
    const float travel = std::max(0.0f, d - a.stoppingDistance);
    const float v = std::min({std::max(0.0f, a.speed), glm::length(a.velocity_) + accel * dt, std::sqrt(2 * accel * travel)});
    const float step = std::min(v * dt, travel);
    const Vec3 dir = d > 1e-6f ? (end - pre) / d : Vec3(0.0f);
    const Vec3 moved = FromF(ag.npos) - pre;
    const Vec3 side = moved - dir * glm::dot(moved, dir);
    float want[3];
    ToF(pre + dir * step + side, want);
    ag.corridor.movePosition(want, query.get(), AgentFilter(a));
    dtVcopy(ag.npos, ag.corridor.getPos());
    a.braking_ = travel - step <= kArriveSlack;
    if (a.braking_) {
        dtVset(ag.vel, 0, 0, 0);
        dtVset(ag.nvel, 0, 0, 0);
        dtVset(ag.dvel, 0, 0, 0);
    } else {
        ToF(dir * v, ag.vel);
    }
}

void NavMeshService::Impl::ReadBack(NavMeshAgent& a, float dt) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    if (a.hasDestination_) {
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            a.pending_ = false;
            a.resolved_ = true;
            a.status_ = ag->corridor.getLastPoly() == dtPolyRef(a.targetRef_) ? NavMeshPathStatus::PathComplete
                                                                               : NavMeshPathStatus::PathPartial;
            if (a.retarget_) {  // the destination moved while the path was searched for
                float t[3];
                ToF(a.targetOnMesh_, t);
                Slide(a, *ag, dtPolyRef(a.targetRef_), t);
                a.retarget_ = false;
            }
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            a.pending_ = false;
            a.resolved_ = true;
            a.status_ = NavMeshPathStatus::PathInvalid;
        }
        if (a.resolved_ && a.status_ != NavMeshPathStatus::PathInvalid && dt > 0) Arrive(a, *ag, dt);
    }
    a.velocity_ = FromF(ag->vel);
    a.position_ = OnSurface(ag->npos);
    if (!a.gameObject()) return;
    Transform* t = a.transform();
    if (a.updatePosition) {
        t->setPosition(a.position_);
        a.lastWritten_ = t->position();
    }
    const Vec3 flat(a.velocity_.x, 0, a.velocity_.z);
    if (a.updateRotation && glm::length(flat) > 0.1f && dt > 0)
        t->setRotation(math::RotateTowards(t->rotation(), math::LookRotation(flat), a.angularSpeed * dt));
}

void NavMeshService::Impl::CompactAgents() {
    agents.erase(std::remove_if(agents.begin(), agents.end(), [](const Ref<NavMeshAgent>& r) { return !r; }),
                 agents.end());
}

void NavMeshService::Impl::Update(float dt) {
    CompactAgents();
    if (!crowd) {
        for (auto& r : agents)
            if (r && r->hasDestination_) WarnOffMesh(*r);
        return;
    }
    for (size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent* a = agents[i].get();
        if (!a) continue;
        if (a->crowdIndex_ < 0 && !TryPlace(*a)) {
            WarnOffMesh(*a);
            continue;
        }
        if (a->updatePosition && a->gameObject()) FollowTransform(*a);
        if (a->crowdIndex_ < 0) continue;
        SyncParams(*a);
        a->prePos_ = FromF(crowd->getAgent(a->crowdIndex_)->npos);
    }
    if (!crowd) return;
    if (dt > 0) crowd->update(dt, nullptr);
    for (auto& r : agents)
        if (r && r->crowdIndex_ >= 0) ReadBack(*r, dt);
}

void NavMeshService::UpdateAgents(float dt) { impl_->Update(dt); }

void NavMeshService::Register(NavMeshAgent& a) {
    Impl& m = *impl_;
    for (auto& r : m.agents)
        if (r == &a) return;
    m.agents.emplace_back(&a);
    a.crowdIndex_ = -1;
    a.sent_ = {};
    a.position_ = a.transform()->position();
    a.lastWritten_ = a.position_;
    if (m.crowd) m.TryPlace(a);
}

void NavMeshService::Unregister(NavMeshAgent& a) {
    Impl& m = *impl_;
    m.Unplace(a);
    a.hasDestination_ = a.pending_ = a.resolved_ = a.braking_ = false;
    a.status_ = NavMeshPathStatus::PathInvalid;
    for (auto& r : m.agents)
        if (r == &a) r.Reset();
}

bool NavMeshService::SetDestination(NavMeshAgent& a, const Vec3& target) {
    Impl& m = *impl_;
    if (!m.crowd || a.crowdIndex_ < 0) {
        m.WarnOffMesh(a);
        return false;
    }
    // A patrol asks for the same waypoint every frame: the search would find what it found last time.
    if (a.hasDestination_ && a.asked_.epoch == m.meshEpoch && a.asked_.ref == a.targetRef_ && a.asked_.areaMask == a.areaMask &&
        a.asked_.onMesh == a.targetOnMesh_ && a.asked_.target == target)
        return true;
    const dtQueryFilter* filter = m.AgentFilter(a);
    dtPolyRef ref;
    float at[3];
    const Vec3 ext = Vec3(std::max(a.radius * 4, 3.0f), std::max(a.height * 2, 4.0f), std::max(a.radius * 4, 3.0f));
    if (!m.Nearest(target, ext, filter, ref, at)) return false;
    a.asked_.epoch = 0;
    if (a.hasDestination_ && ref == dtPolyRef(a.targetRef_) && glm::length(FromF(at) - a.targetOnMesh_) < kZero) {
        a.asked_ = {target, a.targetOnMesh_, a.targetRef_, m.meshEpoch, a.areaMask};
        return true;
    }
    dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex_);
    // A search in flight keeps going toward the new spot: asking again every frame (a chase)
    // would restart it each time and a long path would never be found.
    if (a.hasDestination_ && a.pending_ &&
        (ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)) {
        ag->targetRef = ref;
        dtVcopy(ag->targetPos, at);
        a.targetRef_ = ref;
        a.targetOnMesh_ = FromF(at);
        a.destination_ = m.OnSurface(at);
        a.retarget_ = true;
        return true;
    }
    // A destination that moved a little (a walking target) slides the end of the current path.
    if (a.hasDestination_ && a.resolved_ && !a.pending_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        m.Slide(a, *ag, ref, at))
        return true;
    return m.Request(a, target, true);
}

bool NavMeshService::Warp(NavMeshAgent& a, const Vec3& position) {
    Impl& m = *impl_;
    if (!m.crowd) {
        m.WarnOffMesh(a);
        return false;
    }
    if (a.crowdIndex_ < 0) {
        if (!m.Place(a, position)) return false;
        return true;
    }
    dtPolyRef ref;
    float at[3];
    if (!m.Nearest(position, m.PlacementExtents(a), m.AgentFilter(a), ref, at)) return false;
    m.Teleport(a, ref, at, false);
    if (a.updatePosition && a.gameObject()) {
        a.transform()->setPosition(a.position_);
        a.lastWritten_ = a.transform()->position();
    }
    if (a.hasDestination_) m.Request(a, a.destination_, true);
    return true;
}

void NavMeshService::ResetPath(NavMeshAgent& a) {
    Impl& m = *impl_;
    if (m.crowd && a.crowdIndex_ >= 0) m.crowd->resetMoveTarget(a.crowdIndex_);
    a.hasDestination_ = a.pending_ = a.resolved_ = a.braking_ = false;
    a.status_ = NavMeshPathStatus::PathInvalid;
}

float NavMeshService::RemainingDistance(const NavMeshAgent& a) { return impl_->Remaining(const_cast<NavMeshAgent&>(a)); }

void NavMeshService::SetNextPosition(NavMeshAgent& a, const Vec3& position) {
    Impl& m = *impl_;
    if (!m.crowd || a.crowdIndex_ < 0) {
        a.position_ = position;
        return;
    }
    m.MoveTo(a, position);
}

int NavMeshService::crowdCapacity() const { return impl_->crowdCapacity; }

}  // namespace engine
