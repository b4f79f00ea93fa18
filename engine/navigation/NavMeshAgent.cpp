/*
 * Ties the agent component to the navigation service. Enabling looks the service up and registers
 * the agent with it; disabling unregisters the agent and drops the pointer. In between, the calls
 * here forward to that service, which does the planning and movement, and with no service they do
 * nothing or return false or zero. The registrar at the end exposes the agent's fields and two
 * calls to reflection.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavigationModule.h"

namespace engine {

void NavMeshAgent::OnEnable() {
    service_ = Engine::Current().GetService<NavMeshService>();
    assert(service_ && "NavMeshAgent needs InstallNavigation");
    // The assert vanishes in builds with NDEBUG, so the null test still has to stand here.
    if (service_) service_->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (service_) service_->Unregister(*this);
    // Cleared after Unregister, which needs the pointer; later calls then take their no-service
    // path.
    service_ = nullptr;
}

bool NavMeshAgent::SetDestination(const Vec3& target) { return service_ && service_->SetDestination(*this, target); }

void NavMeshAgent::ResetPath() {
    if (service_) service_->ResetPath(*this);
}

bool NavMeshAgent::Warp(const Vec3& position) { return service_ && service_->Warp(*this, position); }

float NavMeshAgent::remainingDistance() const {
    return service_ ? service_->RemainingDistance(*this) : 0.0f;
}

void NavMeshAgent::setNextPosition(const Vec3& p) {
    if (service_) service_->SetNextPosition(*this, p);
}

namespace {
const TypeRegistrar registrar(kNavigationTypes, "NavMeshAgent", [](TypeRegistry& r) {
    // The numbers must match the enumerators' order in the header. The crowd code reads 0 as
    // avoidance off and turns 1 to 4 into presets 0 to 3, so 3 selects preset 2.
    r.Enum<ObstacleAvoidanceType>("ObstacleAvoidanceType", {{"NoObstacleAvoidance", 0},
                                                            {"LowQualityObstacleAvoidance", 1},
                                                            {"MedQualityObstacleAvoidance", 2},
                                                            {"GoodQualityObstacleAvoidance", 3},
                                                            {"HighQualityObstacleAvoidance", 4}});
    r.Component<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Method("ResetPath", &NavMeshAgent::ResetPath)
        .Call("SetStopped", std::function<void(NavMeshAgent&, bool)>([](NavMeshAgent& a, bool v) { a.isStopped = v; }));
});
}  // namespace

}  // namespace engine
