#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_ && Engine::HasCurrent()) Engine::Current().OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && !gameObject_->building() && gameObject_->activeInHierarchy();
}

std::string Component::TypeName() const { return type_ ? type_->name : std::string("Component"); }

std::string Component::DisplayName() const {
    return (gameObject_ ? gameObject_->transform()->Path() : std::string("?")) + ":" + TypeName();
}

const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->tag() == t; }

RoutineHandle Component::StartRoutine(Routine routine) {
    // Like the engine this follows, a routine cannot start on an inactive object.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
        Log::Warning("Routine couldn't be started because the game object '" +
                     (gameObject_ ? gameObject_->name() : std::string("?")) + "' is inactive");
        return {};
    }
    return Engine::Current().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { Engine::Current().routines().Stop(handle); }
void Component::StopAllRoutines() { Engine::Current().routines().StopAll(this); }

void Component::Invoke(const std::string& method, float delay) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    Engine::Current().delayedCalls().Add(this, method, delay, Time::timeAsDouble(), Time::frameCount());
}
void Component::CancelInvoke() { Engine::Current().delayedCalls().Cancel(this); }
void Component::CancelInvoke(const std::string& method) { Engine::Current().delayedCalls().Cancel(this, method); }
bool Component::IsInvoking(const std::string& method) const {
    return Engine::Current().delayedCalls().Pending(this, method);
}

bool Component::IsInvoking() const { return Engine::Current().delayedCalls().Pending(this); }

}  // namespace engine
