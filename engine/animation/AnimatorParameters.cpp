// The Animator's parameters: floats (with damping), integers, bools and triggers.
#include <cmath>

#include "engine/animation/Animator.h"
#include "internal/AnimatorRuntime.h"

namespace engine {

using namespace animation_detail;

namespace {

// Shared gate for the typed accessors: it returns a value slot only when a controller is loaded,
// the name exists and the type matches exactly, and otherwise null. The index found among the
// definitions also selects the value in rt.params, so both arrays must keep the same order.
ParamValue* FindParam(AnimatorRuntime& rt, const Animator& a, const std::string& name, ParamType want) {
    if (!rt.data) {
        // The warning is given only when lastController is empty too; with that set but no data,
        // the call is ignored silently.
        if (!rt.lastController) Warn(rt, a, "nocontroller", "has no controller; parameter '" + name + "' is ignored");
        return nullptr;
    }
    int i = rt.data->FindParam(name);
    if (i < 0) {
        Warn(rt, a, "param:" + name, "parameter '" + name + "' does not exist");
        return nullptr;
    }
    ParamType t = rt.data->params[size_t(i)].type;
    if (t != want) {
        Warn(rt, a, "type:" + name, "parameter '" + name + "' is a " + ParamTypeName(t) + ", not a " + ParamTypeName(want));
        return nullptr;
    }
    return &rt.params[size_t(i)];
}

}  // namespace

void Animator::SetFloat(const std::string& name, float value) {
    if (ParamValue* p = FindParam(Bound(), *this, name, ParamType::Float)) {
        p->f = value;
        // Drops leftover damping speed, so a later damped call starts from rest at this value.
        p->velocity = 0;
    }
}

// Moves the value one time step toward the target and keeps the speed in the parameter for the
// next call. From 0 at rest toward 1 with dampTime 0.2 and deltaTime 0.1: omega is 10, k is -1,
// the value becomes about 0.264 and the velocity about 3.68.
void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    ParamValue* p = FindParam(Bound(), *this, name, ParamType::Float);
    if (!p) return;
    // Snapping here also keeps omega from dividing by zero.
    if (dampTime <= 0) {
        p->f = value;
        p->velocity = 0;
        return;
    }
    if (deltaTime <= 0) return;
    // Exact step of a critically damped spring (omega = 2 / dampTime): the same curve at any frame rate.
    const float omega = 2.0f / dampTime;
    const float x0 = p->f - value;
    const float k = (p->velocity + omega * x0) * deltaTime;
    const float e = std::exp(-omega * deltaTime);
    p->f = value + (x0 + k) * e;
    p->velocity = (p->velocity - omega * k) * e;
}

float Animator::GetFloat(const std::string& name) const {
    const ParamValue* p = FindParam(Bound(), *this, name, ParamType::Float);
    return p ? p->f : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (ParamValue* p = FindParam(Bound(), *this, name, ParamType::Int)) p->i = value;
}

int Animator::GetInteger(const std::string& name) const {
    const ParamValue* p = FindParam(Bound(), *this, name, ParamType::Int);
    return p ? p->i : 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (ParamValue* p = FindParam(Bound(), *this, name, ParamType::Bool)) p->b = value;
}

bool Animator::GetBool(const std::string& name) const {
    const ParamValue* p = FindParam(Bound(), *this, name, ParamType::Bool);
    return p && p->b;
}

void Animator::SetTrigger(const std::string& name) {
    if (ParamValue* p = FindParam(Bound(), *this, name, ParamType::Trigger)) p->b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (ParamValue* p = FindParam(Bound(), *this, name, ParamType::Trigger)) p->b = false;
}

// Asks the controller directly instead of going through the file's FindParam, so a missing name
// gives no warning and a parameter of whatever type counts.
bool Animator::HasParameter(const std::string& name) const {
    auto& rt = Bound();
    return rt.data && rt.data->FindParam(name) >= 0;
}

}  // namespace engine
