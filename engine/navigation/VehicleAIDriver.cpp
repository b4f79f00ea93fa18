/*
 * Each physics step turns a goal into a speed and a heading, then moves the transform. Goal picks
 * the target and how it is to be approached, SteerPoint turns that into the next point to drive
 * to, and FixedUpdate lowers the wanted speed for turns, stopping and brake zones before changing
 * the real speed. The cached route and the current speed carry over between steps. Clearing the
 * route is how the other methods force a new plan.
 */
#include "engine/navigation/VehicleAIDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/navigation/VehicleBrakeZone.h"
#include "engine/navigation/VehicleBrakeZones.h"

namespace engine {
namespace {
constexpr float kReplanInterval = 0.5f;  // seconds between route updates
constexpr float kReplanMove = 1.0f;      // metres the goal may move before the route is redone
// Lowest share kept of the top speed when facing away from the steering point, and of the turn
// rate at a standstill.
constexpr float kMinCornerFactor = 0.25f;
constexpr float kFullTurnSpeed = 2.0f;   // m/s
constexpr float kCornerReach = 1.5f;     // metres: a route corner this close counts as passed
constexpr float kArriveTolerance = 0.25f;  // metres short of a stop point that count as there

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

void VehicleAIDriver::SetMode(int m) {
    // The number can come in through reflection, so an unknown one is logged and leaves both mode
    // and route as they were.
    if (m != int(VehicleAIMode::FollowWaypoints) && m != int(VehicleAIMode::Chase)) {
        Log::Warning("VehicleAIDriver on '" + transform()->Path() + "': no mode " + std::to_string(m));
        return;
    }
    mode = VehicleAIMode(m);
    // Empty corners make the next SteerPoint plan at once instead of waiting out the replan
    // interval.
    route_.Clear();
}

void VehicleAIDriver::SetChaseTarget(GameObject* target) {
    chaseTarget = target;
    route_.Clear();
}

void VehicleAIDriver::OnDisable() {
    speed_ = 0;
    route_.Clear();
}

// Returns false when there is nothing to drive to, which makes the caller brake to a halt. A
// stopDistance of zero or more asks for a stop that far from the goal; a negative one means drive
// through without slowing for it.
bool VehicleAIDriver::Goal(const Vec3& pos, Vec3& goal, float& stopDistance) {
    if (mode == VehicleAIMode::Chase) {
        if (!chaseTarget) return false;
        goal = chaseTarget->transform()->position();
        stopDistance = chaseStopDistance;
        return true;
    }
    const int n = int(waypoints.size());
    if (n == 0 || finished_) {
        // A finished open route keeps its last waypoint as the goal, so the vehicle still covers
        // the remaining metres and stops there.
        if (finished_ && n > 0) {
            currentWaypoint = n - 1;
            if (waypoints[size_t(n - 1)]) {
                goal = waypoints[size_t(n - 1)]->position();
                stopDistance = 0;
                return true;
            }
        }
        return false;
    }
    // The index is a public, reflected field and the list may have shrunk, so it is brought into
    // range before use.
    currentWaypoint = std::clamp(currentWaypoint, 0, n - 1);
    // Passed waypoints (and unset ones) advance the index; at most one lap per step.
    for (int tries = 0; tries < n; ++tries) {
        const Ref<Transform>& w = waypoints[size_t(currentWaypoint)];
        if (w && FlatDistance(pos, w->position()) >= waypointRadius) break;
        if (currentWaypoint + 1 < n) {
            ++currentWaypoint;
        } else if (loop) {
            currentWaypoint = 0;
        } else {
            // Set on entering the radius, not on arrival: with a radius of 3 the vehicle still has
            // up to 3 m to brake in.
            finished_ = true;
            break;
        }
    }
    const Ref<Transform>& w = waypoints[size_t(currentWaypoint)];
    if (!w) return false;
    goal = w->position();
    // Open routes end at their last waypoint; everything else is driven through.
    stopDistance = (!loop && currentWaypoint == n - 1) ? 0.0f : -1.0f;
    return true;
}

// Returns the point to steer at. pathLength receives the distance left along the route, and
// cornerCap the highest speed from which the next corner can still be taken, infinite when there
// is none. Without navmesh data or a usable route it falls back to a straight line to the goal.
Vec3 VehicleAIDriver::SteerPoint(const Vec3& pos, const Vec3& goal, float& pathLength, float& cornerCap) {
    pathLength = FlatDistance(pos, goal);
    cornerCap = INFINITY;
    auto* nav = Engine::Current().GetService<NavMeshService>();
    if (!useNavMesh || !nav || !nav->HasData()) return goal;
    routeAge_ += Time::deltaTime();
    if (route_.corners.empty() || routeAge_ >= kReplanInterval || FlatDistance(routeGoal_, goal) > kReplanMove) {
        routeAge_ = 0;
        routeGoal_ = goal;
        // A failed search leaves the route empty, so this step heads straight for the goal and the
        // next one searches again.
        if (!nav->CalculatePath(pos, goal, areaMask, route_)) route_.Clear();
    }
    const auto& c = route_.corners;
    if (c.size() < 2) return goal;
    // Drive to the first corner not yet reached; brake before it so the turn there can be made.
    size_t k = 1;
    while (k + 1 < c.size() && FlatDistance(pos, c[k]) < std::max(kCornerReach, speed_ * 0.1f)) ++k;
    // Measured from the vehicle through the remaining corners, since the straight distance would
    // make it brake too early on a winding route.
    pathLength = FlatDistance(pos, c[k]);
    for (size_t i = k; i + 1 < c.size(); ++i) pathLength += FlatDistance(c[i], c[i + 1]);
    if (k + 1 < c.size()) {
        Vec3 in = c[k] - pos, out = c[k + 1] - c[k];
        in.y = out.y = 0;
        if (glm::length(in) > 1e-3f && glm::length(out) > 1e-3f) {
            const float cosTurn = glm::dot(glm::normalize(in), glm::normalize(out));
            // With maxSpeed 15 a 60 degree turn allows 7.5 m/s; at 90 degrees or more the cosine
            // term is zero and the 2 m/s floor applies.
            const float atCorner = std::max(kFullTurnSpeed, maxSpeed * std::max(0.0f, cosTurn));
            // Speed from which braking reaches atCorner in the distance left, v^2 = u^2 + 2ad. For
            // 7.5 m/s at the corner and braking 12, 10 m away gives 17.2 and 5 m away gives 13.3.
            cornerCap = std::sqrt(atCorner * atCorner + 2 * std::max(braking, 0.01f) * FlatDistance(pos, c[k]));
        }
    }
    return c[k];
}

void VehicleAIDriver::FixedUpdate() {
    const float dt = Time::deltaTime();
    // A zero step would move nothing and would divide by zero where lost speed is worked out
    // below.
    if (dt <= 0) return;
    Transform* t = transform();
    Vec3 pos = t->position();
    Vec3 goal(0.0f);
    float stopDistance = -1;
    float desired = 0;
    // Without a goal the steering point lies straight ahead, so the vehicle keeps its heading
    // while it slows down.
    Vec3 steer = pos + t->forward();
    if (Goal(pos, goal, stopDistance)) {
        float pathLength = 0, cornerCap = INFINITY;
        steer = SteerPoint(pos, goal, pathLength, cornerCap);
        desired = std::min(std::max(0.0f, maxSpeed), cornerCap);
        Vec3 forward = t->forward();
        forward.y = 0;
        Vec3 to = steer - pos;
        to.y = 0;
        const float toLength = glm::length(to);
        if (toLength > 1e-4f && glm::length(forward) > 1e-4f) {
            const float c = std::clamp(glm::dot(glm::normalize(forward), to / toLength), -1.0f, 1.0f);
            // c is the cosine of the heading error: straight ahead keeps full speed, 90 degrees
            // halves it, and straight behind would give zero but for the floor.
            desired *= std::max(kMinCornerFactor, (1 + c) * 0.5f);  // slow for sharp turns
            // The arc that reaches the steering point has radius L / (2 sin a); at turn rate w
            // it is driven at w * radius.
            const float s = std::sqrt(std::max(0.0f, 1 - c * c));
            // Example: 90 degrees/s is 1.57 rad/s, so a point 10 m away at 45 degrees limits the
            // speed to 1.57 * 10 / (2 * 0.707), about 11.1 m/s.
            const float rate = std::max(turnRate, 1.0f) * math::kDeg2Rad;
            if (c < 0) desired = std::min(desired, kFullTurnSpeed);
            else if (s > 1e-3f) desired = std::min(desired, std::max(kFullTurnSpeed, rate * toLength / (2 * s)));
        }
        if (stopDistance >= 0) {
            const float left = pathLength - stopDistance;
            // Same braking formula with a final speed of zero: 6 m left at braking 12 allows 12
            // m/s. Being inside the stop distance makes left negative, which the tolerance test
            // catches before the square root.
            desired = left <= kArriveTolerance ? 0.0f : std::min(desired, std::sqrt(2 * std::max(braking, 0.01f) * left));
        }
    }
    inBrakeZone_ = false;
    if (auto* zones = Engine::Current().GetService<VehicleBrakeZones>()) {
        const float limit = zones->SpeedLimitAt(pos, INFINITY);
        inBrakeZone_ = std::isfinite(limit);
        // The limit lowers the wanted speed, not the current one, so a fast vehicle brakes at its
        // normal rate after entering a zone.
        desired = std::min(desired, limit);
    }
    // The inner min and max keep a step from overshooting the wanted speed, which would make the
    // vehicle oscillate around it.
    speed_ = speed_ < desired ? std::min(desired, speed_ + std::max(0.0f, acceleration) * dt)
                              : std::max(desired, speed_ - std::max(0.0f, braking) * dt);

    Vec3 to = steer - pos;
    to.y = 0;
    Quat rot = t->rotation();
    if (glm::length(to) > 1e-3f) {
        // Little steering at a crawl, so a vehicle that ran into an edge still turns away from it.
        const float rate = turnRate * std::clamp(speed_ / kFullTurnSpeed, kMinCornerFactor, 1.0f);
        rot = math::RotateTowards(rot, math::LookRotation(glm::normalize(to)), rate * dt);
    }
    Vec3 heading = rot * math::kForward;
    heading.y = 0;
    const Vec3 from = pos;
    // Movement follows the heading, not the line to the steering point, so turns become arcs; this
    // is why the speed had to be limited by the turn rate.
    if (glm::length(heading) > 1e-4f) pos += glm::normalize(heading) * speed_ * dt;
    if (auto* nav = Engine::Current().GetService<NavMeshService>(); useNavMesh && nav && nav->HasData()) {
        // Slide along the navmesh edge like a body along a wall; what is lost is lost speed.
        const Vec3 wanted = pos;
        pos = nav->MoveAlongSurface(from, wanted, areaMask);
        // Takes over the distance really covered: 0.1 m in a 0.02 s step leaves 5 m/s, and the
        // next step accelerates from there.
        if (speed_ > 0 && FlatDistance(pos, wanted) > 1e-4f) speed_ = std::min(speed_, FlatDistance(pos, from) / dt);
    }
    t->SetPositionAndRotation(pos, rot);
}

namespace {
const TypeRegistrar registrar(kNavigationTypes, "VehicleAIDriver", [](TypeRegistry& r) {
    // These numbers must match the enumerator values, which SetMode also compares against.
    r.Enum<VehicleAIMode>("VehicleAIMode", {{"FollowWaypoints", 0}, {"Chase", 1}});
    r.Component<VehicleAIDriver>("VehicleAIDriver")
        .Field("mode", &VehicleAIDriver::mode)
        .Field("chaseTarget", &VehicleAIDriver::chaseTarget)
        .Field("waypoints", &VehicleAIDriver::waypoints)
        .Field("loop", &VehicleAIDriver::loop)
        .Field("maxSpeed", &VehicleAIDriver::maxSpeed)
        .Field("acceleration", &VehicleAIDriver::acceleration)
        .Field("braking", &VehicleAIDriver::braking)
        .Field("turnRate", &VehicleAIDriver::turnRate)
        .Field("waypointRadius", &VehicleAIDriver::waypointRadius)
        .Field("chaseStopDistance", &VehicleAIDriver::chaseStopDistance)
        .Field("useNavMesh", &VehicleAIDriver::useNavMesh)
        .Field("areaMask", &VehicleAIDriver::areaMask)
        .Field("currentWaypoint", &VehicleAIDriver::currentWaypoint)
        .Method("SetMode", &VehicleAIDriver::SetMode)
        .Method("SetChaseTarget", &VehicleAIDriver::SetChaseTarget);
});
}  // namespace

}  // namespace engine
