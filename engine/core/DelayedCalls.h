#pragma once
#include <deque>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class Component;

// Invoke("Method", delay): calls a registered zero-argument method by name after delay scaled
// seconds. Pending calls end when their object is deactivated or destroyed.
class DelayedCalls {
public:
    void Add(Component* c, const std::string& method, float delay, double now, long frame);
    void Cancel(const Component* c);
    void Cancel(const Component* c, const std::string& method);
    bool Pending(const Component* c, const std::string& method) const;
    bool Pending(const Component* c) const;  // any method
    void Run(double now, long frame);
    void Clear() { calls_.clear(); }
    size_t size() const { return calls_.size(); }

private:
    struct Call {
        double due;
        uint64_t seq;
        long frame;
        Ref<Component> target;
        const Component* raw;
        std::string method;
        bool cancelled = false;
    };
    std::deque<Call> calls_;
    uint64_t seq_ = 0;
};

}  // namespace engine
