/*
 * Runs events made of calls configured in content and listeners added at run time. Invoke works
 * through copies of both lists; Call finds the target's object or component, picks a method
 * through the type registry and runs it under Guarded.
 */
#include "engine/core/EventList.h"

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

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
        // The pointer loses its type as void*, so both branches convert to Object* first and the
        // method receives the same base either way.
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
    // A method resolved earlier skips the lookup; otherwise the first overload that accepts the
    // argument is taken.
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

void EventList::Invoke() const {
    if (empty()) return;
    // Copies: a call may change this list (add or remove listeners) while it runs.
    std::vector<PersistentCall> calls = calls_;
    // A listener removed during the round still runs in it, and one added waits for the next
    // Invoke.
    auto listeners = listeners_;
    for (auto& c : calls) Call(c);
    for (auto& [id, l] : listeners) Guarded("event listener", l);
}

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

// Persistent calls from content stay.
void EventList::RemoveAllListeners() { listeners_.clear(); }

}  // namespace engine
