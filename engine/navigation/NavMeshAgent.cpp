/*
 * Connects the agent component to the navmesh service, which does the planning and moving.
 * Enabling looks the service up and registers the agent; disabling undoes both. In between,
 * requests are passed on, and while service_ is null they do nothing or return false or 0.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshService.h"

namespace engine {

void NavMeshAgent::OnEnable() {
    service_ = Engine::Current().GetService<NavMeshService>();
    assert(service_ && "NavMeshAgent needs InstallNavigation");
    if (service_) service_->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (service_) service_->Unregister(*this);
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

}  // namespace engine
