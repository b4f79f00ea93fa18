#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace engine::nrbf {

// A list that copies share until one of them changes it. Class metadata (member names and types)
// repeats for every instance of a class; sharing it keeps a graph's size proportional to its
// stream instead of to instances times members. Reads never copy; any non-const access does,
// when the list is shared.
template <class T>
class SharedList {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    SharedList() = default;
    SharedList(std::initializer_list<T> items) : items_(std::make_shared<std::vector<T>>(items)) {}
    SharedList(std::vector<T> items) : items_(std::make_shared<std::vector<T>>(std::move(items))) {}

    size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](size_t i) const { return (*items_)[i]; }
    const T* begin() const { return items_ ? items_->data() : nullptr; }
    const T* end() const { return items_ ? items_->data() + items_->size() : nullptr; }
    // The storage this list reads: equal for lists that share it.
    const void* identity() const { return items_.get(); }
    const std::vector<T>& items() const {
        static const std::vector<T> none;
        return items_ ? *items_ : none;
    }

    T& operator[](size_t i) { return Own()[i]; }
    T* begin() { return Own().data(); }
    T* end() { return Own().data() + items_->size(); }
    void push_back(T v) { Own().push_back(std::move(v)); }
    void reserve(size_t n) { Own().reserve(n); }
    void clear() { items_.reset(); }

    bool operator==(const SharedList& o) const { return items_ == o.items_ || items() == o.items(); }
    friend bool operator==(const SharedList& a, const std::vector<T>& b) { return a.items() == b; }

private:
    std::vector<T>& Own() {
        if (!items_)
            items_ = std::make_shared<std::vector<T>>();
        else if (items_.use_count() > 1)
            items_ = std::make_shared<std::vector<T>>(*items_);
        return *items_;
    }
    std::shared_ptr<std::vector<T>> items_;
};

}  // namespace engine::nrbf
