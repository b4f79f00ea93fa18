/*
 * Stores objects by id in chunks of raw memory, so an entry never moves once constructed. Two
 * parallel arrays, ids_ and order_, hold the ids and the entry pointers; sorting and inserting
 * shuffle only these. Append accepts ids in any order, and Seal must then sort them and reject
 * duplicates before lookups, which binary-search ids_.
 */
#include <algorithm>
#include <new>
#include <tuple>
#include <stdexcept>

#include "engine/serialization/Nrbf.h"

namespace engine::nrbf {


ObjectTable::ObjectTable(const ObjectTable& o) { *this = o; }

ObjectTable& ObjectTable::operator=(const ObjectTable& o) {
    if (this == &o) return *this;
    // Store doesn't track order, so copying an unsorted table would yield one that passes for
    // sorted. Filling a temporary first leaves the target untouched if a copy throws.
    o.Sorted();
    ObjectTable t;
    t.reserve(o.size());
    for (const Entry* e : o.order_) t.Store(e->first, Object(e->second));
    *this = std::move(t);
    return *this;
}

// The chunks change hands whole, so pointers to the source's objects stay valid and now belong to
// this table. The source ends up empty and reusable.
ObjectTable& ObjectTable::operator=(ObjectTable&& o) noexcept {
    if (this == &o) return *this;
    Clear();
    chunks_ = std::move(o.chunks_);
    order_ = std::move(o.order_);
    ids_ = std::move(o.ids_);
    chunkUsed_ = o.chunkUsed_;
    chunkSize_ = o.chunkSize_;
    unsorted_ = o.unsorted_;
    o.chunks_.clear();
    o.order_.clear();
    o.ids_.clear();
    o.chunkUsed_ = o.chunkSize_ = 0;
    o.unsorted_ = false;
    return *this;
}

void ObjectTable::Clear() noexcept {
    // Chunks are raw memory, so entries must be destroyed by hand before the chunks go.
    for (Entry* e : order_) e->~Entry();
    order_.clear();
    ids_.clear();
    chunks_.clear();
    chunkUsed_ = chunkSize_ = 0;
    unsorted_ = false;
}

// Makes room for n more entries. With 5 of 8 slots used, reserve(3) adds no chunk; reserve(4) adds
// a chunk of 4 and the 3 old slots stay unused.
void ObjectTable::reserve(size_t n) {
    order_.reserve(order_.size() + n);
    ids_.reserve(ids_.size() + n);
    if (chunkSize_ - chunkUsed_ >= n) return;
    chunks_.emplace_back(static_cast<Entry*>(::operator new(n * sizeof(Entry))));
    chunkSize_ = n;
    chunkUsed_ = 0;
}

// A new chunk holds as many entries as the table already has: chunks waste at most half.
ObjectTable::Entry& ObjectTable::Store(int32_t id, Object&& o) {
    // Without an earlier reserve, chunks grow as 8, 8, 16, 32.
    if (chunkUsed_ == chunkSize_) reserve(std::max<size_t>(8, order_.size()));
    Entry* e = chunks_.back().get() + chunkUsed_;
    if (ids_.size() == ids_.capacity()) ids_.reserve(std::max<size_t>(8, 2 * ids_.size()));  // first: if these throw, nothing was constructed
    order_.push_back(e);
    ::new (static_cast<void*>(e)) Entry(id, std::move(o));
    ids_.push_back(id);
    ++chunkUsed_;
    return *e;
}

ObjectTable::Entry& ObjectTable::Append(int32_t id, Object&& o) {
    // Using >= makes a repeated id count as unsorted too, so Seal will look at it.
    if (!ids_.empty() && ids_.back() >= id) unsorted_ = true;
    return Store(id, std::move(o));
}

// Ids written by a writer are dense, so they are placed by id in one pass; sparse ones are sorted.
void ObjectTable::Seal() {
    auto twice = [](int32_t id) { return std::invalid_argument("object id " + std::to_string(id) + " used twice"); };
    if (unsorted_ && !ids_.empty()) {
        const auto [lowIt, highIt] = std::minmax_element(ids_.begin(), ids_.end());
        const int64_t low = *lowIt, range = int64_t(*highIt) - low + 1;
        if (range <= int64_t(2 * ids_.size() + 64)) {
            // Ids 7, 3, 5, 4 give low 3 and five slots; the one for 6 stays null and is skipped. A
            // duplicate throws before ids_ or order_ has changed.
            std::vector<Entry*> slots(size_t(range), nullptr);
            for (size_t i = 0; i < ids_.size(); ++i) {
                Entry*& slot = slots[size_t(ids_[i] - low)];
                if (slot) throw twice(ids_[i]);
                slot = order_[i];
            }
            size_t n = 0;
            for (size_t at = 0; at < slots.size(); ++at)
                if (slots[at]) {
                    order_[n] = slots[at];
                    ids_[n++] = int32_t(low + int64_t(at));
                }
        } else {
            std::vector<std::pair<int32_t, Entry*>> keyed;
            keyed.reserve(ids_.size());
            for (size_t i = 0; i < ids_.size(); ++i) keyed.emplace_back(ids_[i], order_[i]);
            std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t i = 0; i < keyed.size(); ++i) std::tie(ids_[i], order_[i]) = keyed[i];
        }
    }
    unsorted_ = false;
    // Sorting has put equal ids side by side, so comparing neighbours finds duplicates in the
    // sparse case.
    for (size_t i = 1; i < ids_.size(); ++i)
        if (ids_[i] == ids_[i - 1]) throw twice(ids_[i]);
}

void ObjectTable::Sorted() const {
    if (unsorted_) throw std::logic_error("object table used before Seal");
}

// Returns null for an unknown id. The pointer survives later insertions.
Object* ObjectTable::Find(int32_t id) {
    Sorted();
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    return it != ids_.end() && *it == id ? &order_[size_t(it - ids_.begin())]->second : nullptr;
}

Object& ObjectTable::at(int32_t id) {
    Object* o = Find(id);
    if (!o) throw std::out_of_range("no object " + std::to_string(id));
    return *o;
}

// Inserts a default object when the id is new, shifting everything behind it.
Object& ObjectTable::operator[](int32_t id) {
    if (Object* o = Find(id)) return *o;
    Entry& e = Store(id, Object{});
    // Store appended the entry; move it to its place.
    const size_t at = size_t(std::upper_bound(ids_.begin(), ids_.end() - 1, id) - ids_.begin());
    std::rotate(order_.begin() + std::ptrdiff_t(at), order_.end() - 1, order_.end());
    std::rotate(ids_.begin() + std::ptrdiff_t(at), ids_.end() - 1, ids_.end());
    return e.second;
}

}  // namespace engine::nrbf
