/*
 * Runs a list's content-configured calls and its run-time listeners. Invoke checks the chain
 * limits, copies both lists, then sends persistent calls through Call and listeners straight to
 * Guarded. The thread-local counters are shared by every list on a thread, so lists that fire one
 * another count as one chain.
 */
#include "engine/core/EventList.h"

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

#include <cstdint>

namespace engine {

bool EventList::Call(const PersistentCall& c) {
    std::string what = "event call " + (c.component.empty() ? std::string() : c.component + ".") + c.method;
    if (!c.where.empty()) what += " (" + c.where + ")";
    GameObject* go = c.target.get();
    if (!go) {
        Log::Error(what + ": the target object is missing or destroyed");
        return false;
    }
    void* self = nullptr;
    const TypeInfo* type = nullptr;
    auto& reg = TypeRegistry::Get();
    if (c.component.empty()) {
        type = reg.Find("GameObject");
        // Converted to Object* before it becomes void*, as in the component branch, so m->call
        // gets the same base address either way.
        self = static_cast<Object*>(go);
    } else {
        type = reg.Find(c.component);
        Component* comp = type ? go->GetComponentByType(*type) : nullptr;
        if (!comp) {
            Log::Error(what + ": '" + go->transform()->Path() + "' has no " + c.component);
            return false;
        }
        self = static_cast<Object*>(comp);
    }
    // A method resolved earlier wins; otherwise the first overload that accepts the argument is
    // taken.
    const MethodInfo* m = c.resolved;
    if (!m && type)
        for (auto* cand : type->FindMethods(c.method))
            if (cand->Accepts(c.argument)) {
                m = cand;
                break;
            }
    if (!m) {
        Log::Error(what + ": no such method");
        return false;
    }
    return Guarded(what, [&] { m->call(self, c.argument); });
}

namespace {
// Per thread: how deep the current chain of lists is, how many calls it made, whether it was cut.
thread_local int tDepth = 0;
thread_local int tChainCalls = 0;
thread_local bool tChainCut = false;
}  // namespace

void EventList::Invoke() const {
    if (empty()) return;
    if (tDepth == 0) {
        tChainCalls = 0;
        tChainCut = false;
    }
    const size_t count = calls_.size() + listeners_.size();
    // A list runs whole or not at all: after 99,999 counted calls, a list of two is refused but a
    // list of one still runs. Summing in 64 bits keeps a huge count from overflowing.
    if (tDepth >= kMaxNesting || tChainCalls + int64_t(count) > kMaxCallsPerChain) {
        if (!tChainCut) {
            std::string first = calls_.empty() || calls_[0].where.empty() ? std::string() : " (" + calls_[0].where + ")";
            Log::Error("event list" + first + ": lists firing lists went " + std::to_string(tDepth) + " deep and " +
                       std::to_string(tChainCalls) + " calls; the rest of this chain is skipped (does a call fire its own list?)");
            tChainCut = true;
        }
        return;
    }
    tChainCalls += int(count);
    ++tDepth;
    // Lowers the depth on every way out, so the next outermost Invoke starts from 0 and resets the
    // counters.
    struct Leave {
        ~Leave() { --tDepth; }
    } leave;
    // Copies: a call may change this list (add or remove listeners) while it runs.
    std::vector<PersistentCall> calls = calls_;
    // A listener removed during the run is therefore still called this time, and an added one
    // waits for the next Invoke.
    auto listeners = listeners_;
    for (auto& c : calls) Call(c);
    for (auto& [id, l] : listeners) Guarded("event listener", l);
}

// Ids keep rising, even after RemoveAllListeners, so an old id does not hit a later listener.
int EventList::AddListener(Listener l) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(l));
    return id;
}

void EventList::RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->first == id) {
            listeners_.erase(it);
            return;
        }
}

void EventList::RemoveAllListeners() { listeners_.clear(); }

}  // namespace engine
