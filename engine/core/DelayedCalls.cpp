/*
 * Keeps delayed calls in a deque sorted by due time, so that Run takes them from the front until
 * it meets one that is not due yet. Cancelling marks an entry and leaves it in place; Run discards
 * it on reaching it, and size() counts it until then.
 */
#include "engine/core/DelayedCalls.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

void DelayedCalls::Add(Component* c, const std::string& method, float delay, double now, long frame) {
    Call call{now + double(std::max(0.0f, delay)), seq_++, frame, Ref<Component>(c), c, method};
    // Equal due times keep the order of the Add calls: a new call due at 1.0 goes behind those
    // already due at 1.0.
    auto it = std::upper_bound(calls_.begin(), calls_.end(), call,
                               [](const Call& a, const Call& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });
    calls_.insert(it, std::move(call));
}

void DelayedCalls::Cancel(const Component* c) {
    for (auto& call : calls_)
        if (call.raw == c) call.cancelled = true;
}

void DelayedCalls::Cancel(const Component* c, const std::string& method) {
    for (auto& call : calls_)
        if (call.raw == c && call.method == method) call.cancelled = true;
}

bool DelayedCalls::Pending(const Component* c, const std::string& method) const {
    // raw is just compared as an address; target proves that the component still lives, even if a
    // new one now has the same address.
    for (auto& call : calls_)
        if (!call.cancelled && call.raw == c && call.method == method && call.target) return true;
    return false;
}

bool DelayedCalls::Pending(const Component* c) const {
    for (auto& call : calls_)
        if (!call.cancelled && call.raw == c && call.target) return true;
    return false;
}

void DelayedCalls::Run(double now, long frame) {
    std::deque<Call> later;
    while (!calls_.empty() && calls_.front().due <= now + 1e-6) {
        Call call = std::move(calls_.front());
        calls_.pop_front();
        if (call.cancelled || !call.target) continue;
        // Without this wait, a method that invokes itself with delay 0 would keep the loop running
        // forever.
        if (call.frame >= frame) {
            later.push_back(std::move(call));
            continue;
        }
        Component* c = call.target.get();
        const TypeInfo* t = c->typeInfo();
        const MethodInfo* m = nullptr;
        if (t)
            for (auto* cand : t->FindMethods(call.method))
                if (cand->arg == ArgKind::None) m = cand;
        std::string what = "Invoke " + c->TypeName() + "." + call.method + " on '" + c->gameObject()->name() + "'";
        if (!m) {
            Log::Error(what + ": no such method");
            continue;
        }
        Guarded(what, [&] { m->call(static_cast<Object*>(c), Value::None()); });
    }
    // What is left in calls_ is due later than these, so pushing them back in reverse keeps the
    // deque sorted.
    for (auto it = later.rbegin(); it != later.rend(); ++it) calls_.push_front(std::move(*it));
}

}  // namespace engine
