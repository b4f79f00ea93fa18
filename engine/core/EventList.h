#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

// One call configured in content: target object, optional component type, method, argument.
struct PersistentCall {
    Ref<GameObject> target;
    std::string component;  // registered type name; empty = a GameObject method
    std::string method;
    Value argument;
    const MethodInfo* resolved = nullptr;  // checked at load time
    std::string where;                     // "file:line" for messages
};

// Ordered persistent calls from content, then listeners added at run time.
// Invoke calls all in order; a failing call is logged and the rest still run. A list whose calls
// fire lists again (its own, say) stops at kMaxNesting deep or kMaxCallsPerChain calls in one
// outermost Invoke, with one error line: designer data cannot overflow the stack or spin forever.
class EventList {
public:
    using Listener = std::function<void()>;
    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxCallsPerChain = 100000;

    void Invoke() const;
    int AddListener(Listener l);
    void RemoveListener(int id);
    void RemoveAllListeners();
    void AddPersistent(PersistentCall c) { calls_.push_back(std::move(c)); }
    bool empty() const { return calls_.empty() && listeners_.empty(); }
    const std::vector<PersistentCall>& calls() const { return calls_; }
    std::vector<PersistentCall>& mutableCalls() { return calls_; }
    size_t listenerCount() const { return listeners_.size(); }

    // Runs one persistent call against its target; false (and one error line) when it cannot.
    static bool Call(const PersistentCall& c);

private:
    std::vector<PersistentCall> calls_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
