#include <algorithm>
#include <new>
#include <stdexcept>

#include "engine/serialization/Nrbf.h"

namespace engine::nrbf {

namespace {
bool ById(const ObjectTable::Entry* a, const ObjectTable::Entry* b) { return a->first < b->first; }
}  // namespace

ObjectTable::ObjectTable(const ObjectTable& o) { *this = o; }

ObjectTable& ObjectTable::operator=(const ObjectTable& o) {
    if (this == &o) return *this;
    o.Sorted();
    ObjectTable t;
    t.reserve(o.size());
    for (const Entry* e : o.order_) t.Store(e->first, Object(e->second));
    *this = std::move(t);
    return *this;
}

ObjectTable& ObjectTable::operator=(ObjectTable&& o) noexcept {
    if (this == &o) return *this;
    Clear();
    chunks_ = std::move(o.chunks_);
    order_ = std::move(o.order_);
    chunkUsed_ = o.chunkUsed_;
    chunkSize_ = o.chunkSize_;
    unsorted_ = o.unsorted_;
    o.chunks_.clear();
    o.order_.clear();
    o.chunkUsed_ = o.chunkSize_ = 0;
    o.unsorted_ = false;
    return *this;
}

void ObjectTable::Clear() noexcept {
    for (Entry* e : order_) e->~Entry();
    order_.clear();
    chunks_.clear();
    chunkUsed_ = chunkSize_ = 0;
    unsorted_ = false;
}

void ObjectTable::reserve(size_t n) {
    order_.reserve(order_.size() + n);
    if (chunkSize_ - chunkUsed_ >= n) return;
    chunks_.emplace_back(static_cast<Entry*>(::operator new(n * sizeof(Entry))));
    chunkSize_ = n;
    chunkUsed_ = 0;
}

// A new chunk holds as many entries as the table already has: chunks waste at most half.
ObjectTable::Entry& ObjectTable::Store(int32_t id, Object&& o) {
    if (chunkUsed_ == chunkSize_) reserve(std::max<size_t>(8, order_.size()));
    Entry* e = chunks_.back().get() + chunkUsed_;
    order_.push_back(e);  // first: if this throws, nothing was constructed
    ::new (static_cast<void*>(e)) Entry(id, std::move(o));
    ++chunkUsed_;
    return *e;
}

ObjectTable::Entry& ObjectTable::Append(int32_t id, Object&& o) {
    if (!order_.empty() && order_.back()->first >= id) unsorted_ = true;
    return Store(id, std::move(o));
}

// Ids written by a writer are dense, so they are placed by id in one pass; sparse ones are sorted
// by key, without reaching into the entries.
void ObjectTable::Seal() {
    auto twice = [](int32_t id) { return std::invalid_argument("object id " + std::to_string(id) + " used twice"); };
    if (unsorted_ && !order_.empty()) {
        int64_t low = order_.front()->first, high = low;
        for (const Entry* e : order_) {
            low = std::min<int64_t>(low, e->first);
            high = std::max<int64_t>(high, e->first);
        }
        const int64_t range = high - low + 1;
        if (range <= int64_t(2 * order_.size() + 64)) {
            std::vector<Entry*> slots(size_t(range), nullptr);
            for (Entry* e : order_) {
                Entry*& slot = slots[size_t(e->first - low)];
                if (slot) throw twice(e->first);
                slot = e;
            }
            size_t n = 0;
            for (Entry* e : slots)
                if (e) order_[n++] = e;
        } else {
            std::vector<std::pair<int32_t, Entry*>> keyed;
            keyed.reserve(order_.size());
            for (Entry* e : order_) keyed.emplace_back(e->first, e);
            std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t i = 0; i < keyed.size(); ++i) order_[i] = keyed[i].second;
        }
    }
    unsorted_ = false;
    for (size_t i = 1; i < order_.size(); ++i)
        if (order_[i]->first == order_[i - 1]->first) throw twice(order_[i]->first);
}

void ObjectTable::Sorted() const {
    if (unsorted_) throw std::logic_error("object table used before Seal");
}

Object* ObjectTable::Find(int32_t id) {
    Sorted();
    if (order_.empty() || order_.back()->first < id) return nullptr;
    auto it = std::lower_bound(order_.begin(), order_.end(), id, [](const Entry* e, int32_t k) { return e->first < k; });
    return it != order_.end() && (*it)->first == id ? &(*it)->second : nullptr;
}

Object& ObjectTable::at(int32_t id) {
    Object* o = Find(id);
    if (!o) throw std::out_of_range("no object " + std::to_string(id));
    return *o;
}

Object& ObjectTable::operator[](int32_t id) {
    if (Object* o = Find(id)) return *o;
    Entry& e = Store(id, Object{});
    // Store appended the pointer; move it to its place.
    auto at = std::upper_bound(order_.begin(), order_.end() - 1, &e, ById);
    std::rotate(at, order_.end() - 1, order_.end());
    return e.second;
}

}  // namespace engine::nrbf
