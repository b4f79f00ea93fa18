#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/Reflection.h"

namespace engine::ui {

// Fires a value-changed event list. A persistent call written with empty parentheses whose method
// takes one argument receives the new value (a slider bound to a volume setter); calls with a
// literal argument, or to methods without one, run as written. Then the list's run-time listeners.
void InvokeWithValue(const EventList& list, const Value& value);

// Run-time listeners that receive the new value.
template <class T>
class ValueListeners {
public:
    int Add(std::function<void(T)> fn) {
        listeners_.emplace_back(next_, std::move(fn));
        return next_++;
    }
    void Remove(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    void Clear() { listeners_.clear(); }
    size_t size() const { return listeners_.size(); }
    void Invoke(T value) const;

private:
    std::vector<std::pair<int, std::function<void(T)>>> listeners_;
    int next_ = 1;
};

void GuardedListener(const std::function<void()>& fn);

template <class T>
void ValueListeners<T>::Invoke(T value) const {
    auto copy = listeners_;  // a listener may add or remove listeners
    // No structured binding here: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (auto& entry : copy) GuardedListener([&] { entry.second(value); });
}

}  // namespace engine::ui
