#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Thrown when a null or destroyed Ref is dereferenced; the callback guard logs it and goes on.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// Non-owning handle: equal to null once its target is destroyed ("absent or destroyed").
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.raw_unchecked()), life_(o.life_ptr()) {}

    void Reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            life_ = static_cast<const Object*>(p)->life();
        } else {
            life_.reset();
        }
    }

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    // Whether this Ref was ever given a target (even one destroyed since).
    bool assigned() const { return ptr_ != nullptr; }
    T* raw_unchecked() const { return ptr_; }
    const std::shared_ptr<Life>& life_ptr() const { return life_; }

private:
    T* Checked() const {
        T* p = get();
        if (!p) throw MissingReference(ptr_ ? "the referenced object has been destroyed" : "a reference is not set");
        return p;
    }
    T* ptr_ = nullptr;
    std::shared_ptr<Life> life_;
};

// Null-safe dynamic cast of a Ref.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
