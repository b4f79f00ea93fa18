/*
 * Keeps a growable array of Value inside the object while it is short and on the heap once it
 * outgrows that space. A null heap_ means the values are in inline_; data() makes that choice, and
 * the accessors go through it. Grow, Free and Steal handle the storage, and between calls size_
 * never exceeds cap_. Pointers and iterators into the list go stale when it grows or is moved
 * from.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/serialization/Value.h"

namespace engine::nrbf {

// The values of one object, in order. Most record classes have one or two members: that many
// live in the list itself, so such an instance costs no allocation; longer lists (and arrays)
// are one heap block, grown by doubling.
class ValueList {
public:
    static constexpr size_t kInline = 2;
    using value_type = Value;
    using iterator = Value*;
    using const_iterator = const Value*;

    ValueList() = default;
    ValueList(std::initializer_list<Value> v) { Assign(v.begin(), v.size()); }
    ValueList(const std::vector<Value>& v) { Assign(v.data(), v.size()); }
    explicit ValueList(size_t n) { resize(n); }
    ValueList(const ValueList& o) { Assign(o.data(), o.size()); }
    ValueList(ValueList&& o) noexcept { Steal(o); }
    ValueList& operator=(const ValueList& o) {
        if (this != &o) {
            // Emptied first, so a Grow inside Assign has no old values to carry over. A block that
            // is already large enough is used again.
            size_ = 0;
            Assign(o.data(), o.size());
        }
        return *this;
    }
    ValueList& operator=(ValueList&& o) noexcept {
        if (this != &o) {
            Free();
            Steal(o);
        }
        return *this;
    }
    ~ValueList() { Free(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return cap_; }
    Value* data() { return heap_ ? heap_ : inline_; }
    const Value* data() const { return heap_ ? heap_ : inline_; }
    Value& operator[](size_t i) { return data()[i]; }
    const Value& operator[](size_t i) const { return data()[i]; }
    Value* begin() { return data(); }
    Value* end() { return data() + size_; }
    const Value* begin() const { return data(); }
    const Value* end() const { return data() + size_; }
    Value& back() { return data()[size_ - 1]; }
    const Value& back() const { return data()[size_ - 1]; }

    // Grows to exactly n, without doubling; a smaller n changes nothing.
    void reserve(size_t n) {
        if (n > cap_) Grow(n);
    }
    void push_back(const Value& v) {
        if (size_ == cap_) Grow(size_t(cap_) * 2);
        data()[size_++] = v;
    }
    // Appends n copies of v.
    void append(size_t n, const Value& v) {
        // The subtraction cannot wrap, as size_ is at most cap_. With 2 of 2 slots used, appending
        // 5 asks for max(4, 7) = 7 slots, and appending 1 asks for 4.
        if (n > cap_ - size_) Grow(std::max(size_t(cap_) * 2, size_ + n));
        std::fill_n(data() + size_, n, v);
        size_ += uint32_t(n);
    }
    // New values are nulls.
    void resize(size_t n) {
        // Shrinking only lowers size_; the capacity stays.
        if (n > size_) append(n - size_, Value{});
        size_ = uint32_t(n);
    }
    void clear() { size_ = 0; }

private:
    // Grow and Steal move values with memcpy and no destructor is run for them, which is correct
    // only for such a type.
    static_assert(std::is_trivially_copyable_v<Value> && std::is_trivially_destructible_v<Value>);
    static constexpr size_t kMax = UINT32_MAX;

    void Assign(const Value* v, size_t n) {
        reserve(n);
        std::copy_n(v, n, data());
        size_ = uint32_t(n);
    }
    // The new block is allocated before any member changes, so a throw leaves the list as it was.
    void Grow(size_t n) {
        if (n > kMax) throw std::length_error("more than 2^32 values in one object");
        Value* bigger = static_cast<Value*>(::operator new(n * sizeof(Value)));
        std::memcpy(static_cast<void*>(bigger), data(), size_ * sizeof(Value));
        Free();
        heap_ = bigger;
        // Must follow Free, which puts cap_ back to kInline.
        cap_ = uint32_t(n);
    }
    // Leaves size_ alone, because Grow still needs it afterwards.
    void Free() noexcept {
        if (heap_) ::operator delete(static_cast<void*>(heap_));
        heap_ = nullptr;
        cap_ = kInline;
    }
    // Overwrites heap_ without releasing it, so the caller must own no block at this point. The
    // source is left empty, inline and usable.
    void Steal(ValueList& o) noexcept {
        heap_ = o.heap_;
        size_ = o.size_;
        cap_ = o.cap_;
        if (!heap_) std::memcpy(static_cast<void*>(inline_), o.inline_, sizeof(inline_));  // all of it: a fixed size copies inline
        o.heap_ = nullptr;
        o.size_ = 0;
        o.cap_ = kInline;
    }

    Value* heap_ = nullptr;  // the values when more than fit inline
    uint32_t size_ = 0, cap_ = kInline;
    Value inline_[kInline];
};

}  // namespace engine::nrbf
