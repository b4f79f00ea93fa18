// The Animator's states: play and cross-fade requests, state info, layers.
#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "internal/AnimatorRuntime.h"

namespace engine {

using namespace animation_detail;

namespace {

// Finds a state by name; layer -1 = the first layer that has it.
bool FindState(const ControllerData& d, const std::string& name, int layer, int& outLayer, int& outState) {
    for (size_t li = 0; li < d.layers.size(); ++li) {
        // With layer 1 only index 1 is searched; a negative value skips nothing. The outputs are
        // written only on a match.
        if (layer >= 0 && int(li) != layer) continue;
        auto it = d.layers[li].stateIndex.find(name);
        if (it != d.layers[li].stateIndex.end()) {
            outLayer = int(li);
            outState = it->second;
            return true;
        }
    }
    return false;
}

// Turns a requested state name and layer into indices for Play and QueueCrossFade. On failure it
// returns false and the caller must not read li or si, which may still be uninitialized; the text
// in what only names the request in the log.
bool LocateRequest(AnimatorRuntime& rt, const Animator& a, const std::string& state, int layer, const char* what, int& li,
                   int& si) {
    if (!rt.data) {
        if (!rt.lastController) Warn(rt, a, "nocontroller", std::string("has no controller; ") + what + " of '" + state + "' is ignored");
        return false;
    }
    // The size is cast to int because -1 is a valid request here; compared as unsigned it would
    // become a huge number and be rejected.
    if (layer >= int(rt.data->layers.size()) || layer < -1) {
        Log::Warning("Animator on '" + PathOf(&a) + "': layer " + std::to_string(layer) + " does not exist; " + what + " of '" +
                     state + "' ignored");
        return false;
    }
    if (!FindState(*rt.data, state, layer, li, si)) {
        Log::Warning("Animator on '" + PathOf(&a) + "': state '" + state + "' could not be found; " + what + " ignored");
        return false;
    }
    return true;
}

}  // namespace

// Builds the snapshot for either the current or the next state of a layer. Without controller data
// or with a negative state index it returns the default info, whose valid flag is false. The layer
// must already be in range, which both public getters check.
AnimatorStateInfo animation_detail::Info(const AnimatorRuntime& rt, int layer, const PlayingState& ps) {
    AnimatorStateInfo info;
    if (!rt.data || ps.state < 0) return info;
    const StateData& s = rt.data->layers[size_t(layer)].states[size_t(ps.state)];
    info.valid = true;
    info.name = s.name;
    info.tag = s.tag;
    info.layer = layer;
    info.length = s.length;
    // A time of 3 seconds in a state of length 2 gives 1.5: one whole cycle and half of the
    // second.
    info.normalizedTime = ps.time / s.length;
    info.speed = EffectiveSpeed(rt, s);
    info.loop = s.loop;
    return info;
}

// Only stores a request on the layer that was found; the playing state is not touched here. A
// second request for the same layer replaces the first, whether it is a play or a cross-fade.
void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    auto& rt = Bound();
    int li, si;
    if (!LocateRequest(rt, *this, state, layer, "play", li, si)) return;
    Request& r = rt.layers[size_t(li)].request;
    // Starts from a blank request, so a replaced cross-fade leaves no duration or fixed-time flags
    // behind.
    r = Request{};
    r.kind = Request::Play;
    r.state = si;
    // Negative infinity is a marker for keeping the time, not a position, so the stored offset
    // becomes 0 in that case.
    r.keepTime = std::isinf(normalizedTime) && normalizedTime < 0;
    r.offset = r.keepTime ? 0 : normalizedTime;
}

void Animator::CrossFade(const std::string& state, float normalizedDuration, int layer, float normalizedOffset) {
    QueueCrossFade(state, normalizedDuration, layer, normalizedOffset, false);
}

void Animator::CrossFadeInFixedTime(const std::string& state, float seconds, int layer, float offsetSeconds) {
    QueueCrossFade(state, seconds, layer, offsetSeconds, true);
}

// Common path of both cross-fade calls. The fixed flag covers duration and offset alike: seconds
// when true, normalized time when false, so the two cannot use different units.
void Animator::QueueCrossFade(const std::string& state, float duration, int layer, float offset, bool fixed) {
    auto& rt = Bound();
    int li, si;
    if (!LocateRequest(rt, *this, state, layer, "cross-fade", li, si)) return;
    Request& r = rt.layers[size_t(li)].request;
    r = Request{};
    r.kind = Request::CrossFade;
    r.state = si;
    // A negative duration becomes 0. The order of the arguments matters: with 0 first, std::max
    // also turns NaN into 0.
    r.duration = std::max(0.0f, duration);
    r.fixedDuration = fixed;
    r.offset = std::isfinite(offset) ? offset : 0;
    r.offsetFixed = fixed;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    auto& rt = Bound();
    if (layer < 0 || layer >= int(rt.layers.size())) return {};
    return Info(rt, layer, rt.layers[size_t(layer)].cur);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    auto& rt = Bound();
    // The transition flag is checked before next is read, so outside a transition the caller gets
    // an info that is not valid.
    if (layer < 0 || layer >= int(rt.layers.size()) || !rt.layers[size_t(layer)].inTransition) return {};
    return Info(rt, layer, rt.layers[size_t(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    auto& rt = Bound();
    return layer >= 0 && layer < int(rt.layers.size()) && rt.layers[size_t(layer)].inTransition;
}

// Accepts -1 to search all layers, like the play requests, but logs nothing on a miss; the found
// indices are dropped.
bool Animator::HasState(int layer, const std::string& state) const {
    auto& rt = Bound();
    int li, si;
    return rt.data && FindState(*rt.data, state, layer, li, si);
}

int Animator::layerCount() const { return int(Bound().layers.size()); }

std::string Animator::GetLayerName(int layer) const {
    auto& rt = Bound();
    if (!rt.data || layer < 0 || layer >= int(rt.data->layers.size())) return {};
    return rt.data->layers[size_t(layer)].name;
}

// With duplicate names the lowest index wins; -1 means no controller or no match.
int Animator::GetLayerIndex(const std::string& name) const {
    auto& rt = Bound();
    if (!rt.data) return -1;
    for (size_t i = 0; i < rt.data->layers.size(); ++i)
        if (rt.data->layers[i].name == name) return int(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    auto& rt = Bound();
    if (layer < 0 || layer >= int(rt.layers.size())) return 0;
    // The base layer reports full weight whatever is stored: after SetLayerWeight(0, 0.3) this
    // still returns 1.
    return layer == 0 ? 1.0f : rt.layers[size_t(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    auto& rt = Bound();
    if (layer < 0 || layer >= int(rt.layers.size())) {
        // The layer number is part of the key, so each bad index has a warning key of its own.
        Warn(rt, *this, "layer:" + std::to_string(layer), "layer " + std::to_string(layer) + " does not exist");
        return;
    }
    rt.layers[size_t(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

Vec3 Animator::deltaPosition() const { return rt_->deltaPosition; }
Vec3 Animator::velocity() const { return rt_->velocity; }

// Flattens the behaviours by layer, then state, then their order within the state. The returned
// pointers do not own the objects; the runtime's smart pointers do, so they should not be kept
// beyond those.
std::vector<StateMachineBehaviour*> Animator::Behaviours() const {
    std::vector<StateMachineBehaviour*> out;
    for (auto& layer : Bound().behaviours)
        for (auto& state : layer)
            for (auto& b : state) out.push_back(b.get());
    return out;
}

}  // namespace engine
