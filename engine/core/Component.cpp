/*
 * Passes a component's requests on to its GameObject and to the engine that owns that object. A
 * change of enabled_ is reported to the engine, which decides which callbacks follow, while
 * routines and delayed calls are kept in the engine's own scheduler and queue with this component
 * as their owner. Several calls also accept a component without an object and then answer null,
 * false or a placeholder text.
 */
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
    if (Engine* e = gameObject_ ? gameObject_->engine() : nullptr) e->OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    // An object still being built counts as inactive whatever its flags say, since its callbacks
    // have not begun.
    return enabled_ && gameObject_ && !gameObject_->building() && gameObject_->activeInHierarchy();
}

std::string Component::TypeName() const { return type_ ? type_->name : std::string("Component"); }

std::string Component::DisplayName() const {
    return (gameObject_ ? gameObject_->transform()->Path() : std::string("?")) + ":" + TypeName();
}

// Unlike CompareTag, name and tag need an attached component: they read through gameObject_
// directly.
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
    return OwnEngine().routines().Start(this, std::move(routine));
}

Engine& Component::OwnEngine() const {
    Engine* e = gameObject_ ? gameObject_->engine() : nullptr;
    return e ? *e : Engine::Current();
}

void Component::StopRoutine(const RoutineHandle& handle) { OwnEngine().routines().Stop(handle); }
void Component::StopAllRoutines() { OwnEngine().routines().StopAll(this); }

void Component::Invoke(const std::string& method, float delay) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    Engine& e = OwnEngine();
    // The frame number goes along because Run holds back calls added in the same frame: Invoke
    // with delay 0 in frame 10 runs in frame 11.
    e.delayedCalls().Add(this, method, delay, e.clock().time, e.clock().frames);
}
void Component::CancelInvoke() { OwnEngine().delayedCalls().Cancel(this); }
void Component::CancelInvoke(const std::string& method) { OwnEngine().delayedCalls().Cancel(this, method); }
bool Component::IsInvoking(const std::string& method) const { return OwnEngine().delayedCalls().Pending(this, method); }

bool Component::IsInvoking() const { return Engine::Current().delayedCalls().Pending(this); }

}  // namespace engine
