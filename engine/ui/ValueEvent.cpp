#include "engine/ui/ValueEvent.h"

#include "engine/core/Guard.h"

namespace engine::ui {

void GuardedListener(const std::function<void()>& fn) { Guarded("value listener", fn); }

void InvokeWithValue(const EventList& list, const Value& value) {
    if (list.empty()) return;
    auto& reg = TypeRegistry::Get();
    const std::vector<PersistentCall> calls = list.calls();  // a call may change the list
    for (const PersistentCall& c : calls) {
        if (c.argument.kind != ArgKind::None) {
            EventList::Call(c);
            continue;
        }
        const TypeInfo* type = reg.Find(c.component.empty() ? std::string("GameObject") : c.component);
        bool hasNoArg = false, takesValue = false;
        if (type)
            for (const MethodInfo* m : type->FindMethods(c.method)) {
                hasNoArg = hasNoArg || m->arg == ArgKind::None;
                takesValue = takesValue || m->Accepts(value);
            }
        if (hasNoArg || !takesValue) {
            EventList::Call(c);  // as written (and its own error line when it cannot run)
            continue;
        }
        PersistentCall withValue = c;
        withValue.argument = value;
        withValue.resolved = nullptr;
        EventList::Call(withValue);
    }
    // The run-time listeners, without the persistent calls already run above.
    EventList listenersOnly = list;
    listenersOnly.mutableCalls().clear();
    listenersOnly.Invoke();
}

}  // namespace engine::ui
