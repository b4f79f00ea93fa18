#pragma once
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
        std::shared_ptr<engine::Life> keep;
        Op op;
        const void* who;
    };
    using Seq = std::vector<Entry>;

    void Add(const engine::Component* owner, Op op) {
        auto next = seq_ ? std::make_shared<Seq>(*seq_) : std::make_shared<Seq>();
        next->push_back(Entry{owner->life().get(), owner->life(), op, owner});
        seq_ = std::move(next);
    }
    // Takes out the last entry with the same owner and operation; unchanged when there is none.
    void Remove(const engine::Component* owner, Op op) {
        if (!seq_) return;
        for (size_t i = seq_->size(); i-- > 0;) {
            const Entry& e = (*seq_)[i];
            if (e.who == owner && e.op == op) {
                auto next = std::make_shared<Seq>(*seq_);
                next->erase(next->begin() + long(i));
                seq_ = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }
    std::shared_ptr<const Seq> Snapshot() const { return seq_; }
    bool empty() const { return !seq_ || seq_->empty(); }
    size_t size() const { return seq_ ? seq_->size() : 0; }
    void Clear() { seq_.reset(); }

private:
    std::shared_ptr<const Seq> seq_;
};

}  // namespace game
