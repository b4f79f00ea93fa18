#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace game {

// An ordered list of (object, operation) entries, copy on write: adding or removing stores a new
// sequence, so a dispatch that has begun goes on over the sequence it started with.
template <class Op>
class TickList {
public:
    struct Entry {
        const engine::Life* life;  // the owner's; a destroyed owner is skipped
        Op op;
    };
    // Hot entries stay 16 bytes; ownership and identity live beside them.
    struct Seq {
        std::vector<Entry> entries;
        std::vector<std::shared_ptr<engine::Life>> keep;
        std::vector<const void*> owners;
        auto begin() const { return entries.begin(); }
        auto end() const { return entries.end(); }
        size_t size() const { return entries.size(); }
    };

    void Add(const engine::Component* owner, Op op) {
        auto next = seq_ ? std::make_shared<Seq>(*seq_) : std::make_shared<Seq>();
        next->entries.push_back(Entry{owner->life().get(), op});
        next->keep.push_back(owner->life());
        next->owners.push_back(owner);
        seq_ = std::move(next);
    }
    // Takes out the last entry with the same owner and operation; unchanged when there is none.
    void Remove(const engine::Component* owner, Op op) {
        if (!seq_) return;
        for (size_t i = seq_->size(); i-- > 0;) {
            if (seq_->owners[i] == owner && seq_->entries[i].op == op) {
                auto next = std::make_shared<Seq>(*seq_);
                next->entries.erase(next->entries.begin() + long(i));
                next->keep.erase(next->keep.begin() + long(i));
                next->owners.erase(next->owners.begin() + long(i));
                seq_ = next->entries.empty() ? nullptr : std::move(next);
                return;
            }
        }
    }
    // Whether an entry's owner may have died since the last dispatch began (an owner listed twice,
    // or one destroyed while listed, leaves an entry behind): then that dispatch checks each entry.
    bool BeginDispatch() {
        const uint64_t deaths = engine::Object::deaths();
        const bool check = deaths != dispatchedAtDeaths_;
        dispatchedAtDeaths_ = deaths;
        return check;
    }
    // Takes out every entry whose owner has died.
    void DropDead() {
        if (!seq_) return;
        auto next = std::make_shared<Seq>();
        next->entries.reserve(seq_->size());
        for (size_t i = 0; i < seq_->size(); ++i) {
            if (!seq_->entries[i].life->alive) continue;
            next->entries.push_back(seq_->entries[i]);
            next->keep.push_back(seq_->keep[i]);
            next->owners.push_back(seq_->owners[i]);
        }
        seq_ = next->entries.empty() ? nullptr : std::move(next);
    }
    std::shared_ptr<const Seq> Snapshot() const { return seq_; }
    bool empty() const { return !seq_ || seq_->entries.empty(); }
    size_t size() const { return seq_ ? seq_->size() : 0; }
    void Clear() { seq_.reset(); }

private:
    std::shared_ptr<const Seq> seq_;
    uint64_t dispatchedAtDeaths_ = 0;  // Object::deaths() when the last dispatch began
};

}  // namespace game
